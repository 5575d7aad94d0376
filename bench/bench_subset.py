"""subsetIQcpp and the two copy kernels against the same gathers written with
NumPy fancy indexing.

A scan of 120 azimuths of 64 pulses and 1,000 range gates; K = 3 neighbours
around a mid-scan azimuth, every range gate, each azimuth's own pulse width.
The kernels write into a result array that shares no memory with their
inputs, so they run without any private copy of an input.
"""

from __future__ import annotations

import numpy as np

from harness import Case, run
from qorm import _iqSubset

GATES = 1000
PULSES_PER_AZIMUTH = 64
AZIMUTHS = 120
K = 3
IAZ = AZIMUTHS // 2


def scan(dtype):
    rng = np.random.default_rng(1)
    shape = (GATES, AZIMUTHS * PULSES_PER_AZIMUTH)
    iq = (rng.standard_normal(shape) + 1j * rng.standard_normal(shape)).astype(dtype)
    first = np.arange(AZIMUTHS, dtype=np.int64) * PULSES_PER_AZIMUTH
    boundaries = np.stack([first, first + PULSES_PER_AZIMUTH - 1], axis=1)
    return iq, boundaries


def own_window(boundaries, azimuth, pulses):
    first, last = boundaries[azimuth]
    width = last - first + 1
    centre = first + width // 2
    return max(centre - width // 2, 0), min(centre + width // 2 - (width % 2 == 0), pulses - 1)


def range_gather(iq, boundaries):
    start, end = own_window(boundaries, IAZ, iq.shape[1])
    gates = np.clip(np.arange(GATES)[:, None] - K // 2 + np.arange(K), 0, GATES - 1).ravel()
    return iq[gates, start:end + 1]


def azimuth_gather(iq, boundaries):
    windows = [own_window(boundaries, IAZ - K // 2 + k, iq.shape[1]) for k in range(K)]
    length = min(end - start + 1 for start, end in windows)
    cols = np.array([start for start, _ in windows])[:, None] + np.arange(length)
    return iq[:, cols].reshape(GATES * K, length)


def kernel_cases(iq, boundaries, dtype):
    start, end = own_window(boundaries, IAZ, iq.shape[1])
    size = f"{np.dtype(dtype).name} K={K} {GATES}x{end - start + 1} of {iq.shape[1]}"
    ranged = np.empty((GATES * K, end - start + 1), dtype)
    _iqSubset._rangeSubsetIQ(iq, ranged, K, 0, GATES, 0, start, end)
    np.testing.assert_array_equal(ranged, range_gather(iq, boundaries))
    yield Case("_iqSubset._rangeSubsetIQ", size,
               lambda: _iqSubset._rangeSubsetIQ(iq, ranged, K, 0, GATES, 0, start, end),
               lambda: np.copyto(ranged, range_gather(iq, boundaries)))
    windows = [own_window(boundaries, IAZ - K // 2 + k, iq.shape[1]) for k in range(K)]
    fps = np.array([first for first, _ in windows], np.int64)
    lps = np.array([last for _, last in windows], np.int64)
    gathered = np.empty((GATES * K, end - start + 1), dtype)
    _iqSubset._azSubsetIQ(iq, gathered, GATES, 0, fps, lps)
    np.testing.assert_array_equal(gathered, azimuth_gather(iq, boundaries))
    yield Case("_iqSubset._azSubsetIQ", size,
               lambda: _iqSubset._azSubsetIQ(iq, gathered, GATES, 0, fps, lps),
               lambda: np.copyto(gathered, azimuth_gather(iq, boundaries)))


def benchmarks():
    iranges = np.array([0, GATES - 1], dtype=np.int64)
    for dtype in (np.complex64, np.complex128):
        iq, boundaries = scan(dtype)
        for name, strategy, gather in (("range", 0, range_gather), ("azimuth", 1, azimuth_gather)):
            native = _iqSubset.subsetIQcpp(iq, IAZ, AZIMUTHS, True, boundaries, iranges, K=K, avgStrat=strategy)[0]
            np.testing.assert_array_equal(native, gather(iq, boundaries))
            yield Case(
                f"_iqSubset.subsetIQcpp ({name})",
                f"{np.dtype(dtype).name} K={K} {GATES}x{PULSES_PER_AZIMUTH} of {iq.shape[1]}",
                lambda iq=iq, b=boundaries, s=strategy: _iqSubset.subsetIQcpp(iq, IAZ, AZIMUTHS, True, b, iranges,
                                                                              K=K, avgStrat=s),
                lambda iq=iq, b=boundaries, g=gather: g(iq, b),
            )
        yield from kernel_cases(iq, boundaries, dtype)


if __name__ == "__main__":
    run(benchmarks())
