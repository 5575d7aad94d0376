"""findPulseBoundaries on a full 360-degree sweep against the same grouping in
vectorised NumPy (a sectors x pulses membership matrix)."""

from __future__ import annotations

import numpy as np

from harness import Case, run
from qorm import _pulseSectors

F = np.float32


def sweep(n_pulses: int, seed: int = 0) -> np.ndarray:
    rng = np.random.default_rng(seed)
    angles = np.linspace(0.0, 360.0, n_pulses, endpoint=False) + rng.normal(0.0, 0.01, n_pulses)
    return np.mod(angles, 360.0).astype(F)


def wrap(x):
    r = np.fmod(x, F(360))
    return np.where(r < 0, r + F(360), r)


def numpy_pulse_boundaries(angle: np.ndarray, width: float, overlap: float):
    n = angle.size
    w = ((F(overlap) + F(overlap)) + F(width)) * F(0.5)
    q = wrap(np.rint(angle / w) * w + w * F(0.5))
    keep = np.ones(n, bool)
    keep[1:] = q[1:] != q[:-1]
    centres = q[keep]
    lower = wrap(centres - w)[:, None]
    upper = wrap(w + centres)[:, None]
    a = angle[None, :]
    inside = np.where(upper > lower, (lower < a) & (a < upper), (a > lower) | (a < upper))
    steps = np.diff(angle)
    forward = n > 1 and np.sum(np.sign(steps)) / (n - 1) > 0
    if not forward:
        inside = inside[:, ::-1]
    entered = inside.any(axis=1)
    first = inside.argmax(axis=1)
    left = (np.arange(n)[None, :] >= first[:, None]) & ~inside
    last = np.where(left.any(axis=1), left.argmax(axis=1) - 1, n - 1)
    rows = np.stack([first, last], axis=1) if forward else np.stack([n - 1 - last, n - 1 - first], axis=1)
    rows[~entered] = 0
    return rows, centres


def benchmarks():
    for n_pulses, width, overlap in [(20_000, 1.0, 0.5), (20_000, 0.5, 0.25), (4_000, 1.0, 0.5)]:
        angle = sweep(n_pulses)
        rows, centres = _pulseSectors.findPulseBoundaries(angle, width, overlap)
        expected_rows, expected_centres = numpy_pulse_boundaries(angle, width, overlap)
        assert np.array_equal(rows, expected_rows) and np.array_equal(centres, expected_centres)
        yield Case(
            "_pulseSectors.findPulseBoundaries",
            f"{n_pulses} pulses, 360 deg, {len(centres)} sectors",
            lambda angle=angle, width=width, overlap=overlap: _pulseSectors.findPulseBoundaries(angle, width,
                                                                                                 overlap),
            lambda angle=angle, width=width, overlap=overlap: numpy_pulse_boundaries(angle, width, overlap),
        )


if __name__ == "__main__":
    run(benchmarks())
