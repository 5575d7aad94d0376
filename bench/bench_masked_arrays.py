"""The masked reads and writes of _maskedArrays against NumPy's boolean
indexing, on a spectrum-sized float64 array with half of its elements
selected. The arrays share no memory, so the writes run in place without any
private copy of an input.
"""

from __future__ import annotations

import numpy as np

from harness import Case, run
from qorm import _maskedArrays

SHAPE = (1000, 1024)


def inputs():
    rng = np.random.default_rng(3)
    arr = rng.standard_normal(SHAPE)
    mask = rng.random(SHAPE) < 0.5
    val = rng.standard_normal(int(mask.sum()))
    return arr, mask, val


def set_array_numpy(arr, mask, val):
    arr[mask] = val[:np.count_nonzero(mask)]


def benchmarks():
    arr, mask, val = inputs()
    size = f"{SHAPE[0]}x{SHAPE[1]} float64, half selected"
    yield Case("_maskedArrays.get_masked_float2d", size,
               lambda: _maskedArrays.get_masked_float2d(arr, mask), lambda: arr[mask])
    yield Case("_maskedArrays.set_masked_float2d_scalar", size,
               lambda: _maskedArrays.set_masked_float2d_scalar(arr, mask, 0.5), lambda: arr.__setitem__(mask, 0.5))
    yield Case("_maskedArrays.set_masked_float2d_array", size,
               lambda: _maskedArrays.set_masked_float2d_array(arr, mask, val),
               lambda: set_array_numpy(arr, mask, val))


if __name__ == "__main__":
    run(benchmarks())
