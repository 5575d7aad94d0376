"""Leak check: repeats every call listed in tests/python/fuzz/leak_*.py and
checks that the process's resident memory stays flat.

    PYTHONPATH=build/python .venv/bin/python scripts/leak_check.py [name-filter] [--calls N]

Each case runs a warm-up of a tenth of its calls (pools, allocator arenas and
NumPy's caches settle), then its calls; the resident set size (after
returning free heap to the system) and the number of live Python objects are
taken before and after. A case fails when the process grew by more than
LIMIT_KIB or kept more than a handful of objects; a leak of even a few
bytes per call shows over the tens of thousands of calls of the cheap cases.
Exit status 1 if any case failed.

The same cases under valgrind's memcheck (a few calls each; the interpreter's
and NumPy's start-up allocations are reported as lost too, so look for
records with a frame in the qorm modules):

    PYTHONMALLOC=malloc PYTHONPATH=build/python valgrind --leak-check=full \
        --show-leak-kinds=definite .venv/bin/python scripts/leak_check.py --calls 3
"""

import ctypes
import gc
import importlib
import os
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LIMIT_KIB = 1024
OBJECT_SLACK = 50

_libc = ctypes.CDLL("libc.so.6")
_page_kib = os.sysconf("SC_PAGE_SIZE") // 1024


def resident_kib():
    gc.collect()
    _libc.malloc_trim(0)
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * _page_kib


def case_modules():
    sys.path.insert(0, str(ROOT / "tests" / "python"))
    for path in sorted((ROOT / "tests" / "python" / "fuzz").glob("leak_*.py")):
        yield importlib.import_module(f"fuzz.{path.stem}")


def measure(calls, call):
    for _ in range(max(1, calls // 10)):
        call()
    rss_before, objects_before = resident_kib(), len(gc.get_objects())
    start = time.perf_counter()
    for _ in range(calls):
        call()
    seconds = time.perf_counter() - start
    return resident_kib() - rss_before, len(gc.get_objects()) - objects_before, seconds


def main(args):
    calls_override = int(args[args.index("--calls") + 1]) if "--calls" in args else None
    name_filter = next((a for a in args if not a.startswith("--") and not a.isdigit()), "")
    failed = False
    print(f"{'case':42} {'calls':>7} {'RSS growth KiB':>15} {'bytes/call':>11} {'objects':>8} {'s':>6}")
    for module in case_modules():
        for name, calls, call in module.CASES:
            if name_filter not in name:
                continue
            calls = calls_override or calls
            growth, objects, seconds = measure(calls, call)
            ok = growth <= LIMIT_KIB and objects <= OBJECT_SLACK
            failed |= not ok
            print(f"{name:42} {calls:7d} {growth:15d} {growth * 1024 / calls:11.1f} {objects:8d} {seconds:6.1f}"
                  f"{'' if ok else '  LEAK'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
