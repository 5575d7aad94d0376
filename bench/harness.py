"""Shared timing harness of the benchmarks.

Each bench_*.py module defines ``benchmarks()``, yielding ``Case`` objects:
a native call and the same computation in vectorised NumPy on the same
inputs. ``run`` times both in one process (best of several repetitions) and
prints one table row per case.
"""

from __future__ import annotations

import os
import time
from dataclasses import dataclass, field
from typing import Callable, Iterable


@dataclass
class Case:
    function: str
    size: str
    native: Callable[[], object]
    numpy: Callable[[], object]
    notes: dict[str, str] = field(default_factory=dict)


@dataclass
class Row:
    function: str
    size: str
    native_s: float
    numpy_s: float
    notes: dict[str, str]

    @property
    def ratio(self) -> float:
        return self.numpy_s / self.native_s if self.native_s > 0 else float("inf")


def best_of(fn: Callable[[], object], repeat: int) -> float:
    fn()  # warm-up: first-call costs (NumPy's C API, page faults) are not timed
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best


def measure(cases: Iterable[Case], repeat: int = 5) -> list[Row]:
    return [Row(c.function, c.size, best_of(c.native, repeat), best_of(c.numpy, repeat), c.notes) for c in cases]


def print_table(rows: list[Row]) -> None:
    print(f"cores: {os.cpu_count()}")
    header = f"| {'function':<40} | {'problem size':<56} | {'module (ms)':>11} | {'NumPy (ms)':>10} | {'ratio':>7} |"
    print(header)
    print("|" + "|".join("-" * (len(part)) for part in header.split("|")[1:-1]) + "|")
    for row in rows:
        print(f"| {row.function:<40} | {row.size:<56} | {row.native_s * 1e3:11.3f} | {row.numpy_s * 1e3:10.3f} | "
              f"{row.ratio:6.1f}x |")
        for key, value in row.notes.items():
            print(f"|   {key}: {value}")


def run(cases: Iterable[Case], repeat: int = 5) -> None:
    print_table(measure(cases, repeat))
