"""Every benchmark of the project in one run and one table.

Imports each bench_*.py next to this file, gathers the cases its
``benchmarks()`` yields and times them all in this process (best of several
repetitions, module and NumPy on the same inputs). A benchmark whose module
is not built is reported and skipped.

    PYTHONPATH=build/python .venv/bin/python bench/run_all.py [--repeat N] [--only NAME ...]
"""

from __future__ import annotations

import argparse
import importlib
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from harness import measure, print_table  # noqa: E402


def benchmark_modules(only: list[str]) -> list[str]:
    names = sorted(path.stem for path in HERE.glob("bench_*.py"))
    return [name for name in names if not only or any(word in name for word in only)]


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=5, help="repetitions per case; the best is kept")
    parser.add_argument("--only", nargs="*", default=[], help="run only bench files whose name contains a word")
    args = parser.parse_args()
    rows = []
    for name in benchmark_modules(args.only):
        try:
            module = importlib.import_module(name)
        except ImportError as error:
            print(f"skipped {name}: {error}", file=sys.stderr)
            continue
        rows += measure(module.benchmarks(), args.repeat)
    print_table(rows)


if __name__ == "__main__":
    main()
