"""Calls of _maskedArrays that scripts/leak_check.py repeats: the main paths
and every way out through an exception (argument checks, kernel failures,
cast failures, the aligned copy of a misaligned input).

CASES holds (name, number of calls, call) triples."""

import numpy as np

from qorm import _maskedArrays as ma

from .failing_calls import raises

_rng = np.random.default_rng(11)
_ARR = _rng.standard_normal((128, 96))
_MASK = _rng.random((128, 96)) < 0.5
_VAL = _rng.standard_normal(128 * 96)
_TARGET = _ARR.copy()
_MISALIGNED = np.frombuffer(b"\0" + _VAL.tobytes(), np.float64, offset=1)
_NANS = np.full(64, np.nan, np.float32)


CASES = [
    ("get_masked_float2d", 2000, lambda: ma.get_masked_float2d(_ARR, _MASK)),
    ("get_masked_float2d transposed", 2000, lambda: ma.get_masked_float2d(_ARR.T, _MASK.T)),
    ("get_masked_float2d shape error", 20000, lambda: raises(ma.get_masked_float2d, _ARR, _MASK.T)),
    ("get_masked_float2d dtype error", 20000,
             lambda: raises(ma.get_masked_float2d, _ARR.astype(np.int64), _MASK)),
    ("set_masked_float2d_scalar", 2000, lambda: ma.set_masked_float2d_scalar(_TARGET, _MASK, 2.5)),
    ("set_masked_float2d_scalar cast error", 20000,
             lambda: raises(ma.set_masked_float2d_scalar, _TARGET, _MASK, "2.5")),
    ("set_masked_float2d_array", 2000, lambda: ma.set_masked_float2d_array(_TARGET, _MASK, _VAL)),
    ("set_masked_float2d_array misaligned val", 2000,
             lambda: ma.set_masked_float2d_array(_TARGET, _MASK, _MISALIGNED)),
    ("set_masked_float2d_array too few", 20000,
             lambda: raises(ma.set_masked_float2d_array, _TARGET, _MASK, _VAL[:10])),
    ("set_masked_float2d_array val dtype", 20000,
             lambda: raises(ma.set_masked_float2d_array, _TARGET, _MASK, _VAL.astype(np.float32))),
    ("nanargmax", 20000, lambda: ma.nanargmax(_VAL)),
    ("nanargmin misaligned", 20000, lambda: ma.nanargmin(_MISALIGNED)),
    ("nanargmax all NaN", 20000, lambda: raises(ma.nanargmax, _NANS)),
    ("unwrap_i64", 20000, lambda: ma.unwrap_i64(np.float32(7.9), 5)),
    ("unwrap_i64 cast error", 20000, lambda: raises(ma.unwrap_i64, 2**63, 5)),
]
