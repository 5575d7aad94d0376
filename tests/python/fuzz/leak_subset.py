"""Calls of module _iqSubset that scripts/leak_check.py repeats: the main
paths of the two kernels and of the subset core, and every way out through an
exception (argument checks, the core's and the kernels' own errors, impossible
allocations, NumPy's refusal of the result).

CASES holds (name, number of calls, call) triples."""

import numpy as np

from qorm import _iqSubset

from .failing_calls import raises

_rng = np.random.default_rng(11)
_IQ = (_rng.standard_normal((64, 256)) + 1j * _rng.standard_normal((64, 256))).astype(np.complex64)
_IQ128 = _IQ.astype(np.complex128)
_BOUNDARIES = np.array([[s, s + 31] for s in range(0, 256, 32)], dtype=np.int64)
_GATES = np.array([4, 51], dtype=np.int64)
_VAST_GATES = np.array([0, 2**40], dtype=np.int64)
_MANY_GATES = np.array([0, 2**20], dtype=np.int64)
_NO_PULSES = np.array([[4, 3]], dtype=np.int64)
_RESULT = np.zeros((3 * 48, 32), dtype=np.complex64)
_FPS = np.array([0, 40, 100], dtype=np.int64)
_LPS = _FPS + 31
_UNALIGNED_IQ = np.frombuffer(b"\0" + _IQ.tobytes(), np.complex64, offset=1).reshape(_IQ.shape)



def _subset(*args):
    return _iqSubset.subsetIQcpp(_IQ, 3, 8, True, _BOUNDARIES, _GATES, *args)


CASES = [
    ("_rangeSubsetIQ", 5000, lambda: _iqSubset._rangeSubsetIQ(_IQ, _RESULT, 3, 0, 48, 4, 10, 41)),
    ("_rangeSubsetIQ shape error", 20000,
             lambda: raises(_iqSubset._rangeSubsetIQ, _IQ, _RESULT, 3, 0, 49, 4, 10, 41)),
    ("_rangeSubsetIQ dtype error", 20000,
             lambda: raises(_iqSubset._rangeSubsetIQ, _IQ128, _RESULT, 3, 0, 48, 4, 10, 41)),
    ("_rangeSubsetIQ unaligned copy", 2000,
             lambda: _iqSubset._rangeSubsetIQ(_UNALIGNED_IQ, _RESULT, 3, 0, 48, 4, 10, 41)),
    ("_azSubsetIQ", 5000, lambda: _iqSubset._azSubsetIQ(_IQ, _RESULT, 48, 4, _FPS, _LPS)),
    ("_azSubsetIQ bounds error", 20000,
             lambda: raises(_iqSubset._azSubsetIQ, _IQ, _RESULT, 48, 40, _FPS, _LPS)),
    ("_azSubsetIQ window error", 20000,
             lambda: raises(_iqSubset._azSubsetIQ, _IQ, _RESULT, 48, 4, _FPS, _LPS + 1)),
    ("subsetIQcpp one azimuth", 5000, lambda: _subset()),
    ("subsetIQcpp range strategy", 3000, lambda: _subset(-1, 3, 0, 0)),
    ("subsetIQcpp azimuth strategy", 3000, lambda: _subset(20, 4, 1, 1)),
    ("subsetIQcpp shape only", 20000, lambda: _subset(-1, 3, 0, 1, True)),
    ("subsetIQcpp complex128", 3000,
             lambda: _iqSubset.subsetIQcpp(_IQ128, 3, 8, False, _BOUNDARIES, _GATES, 20, 3, 0, 1)),
    ("subsetIQcpp argument error", 20000, lambda: raises(_subset, -1, 3, 2, 1)),
    ("subsetIQcpp azimuth index error", 20000,
             lambda: raises(_iqSubset.subsetIQcpp, _IQ, 7, 12, True, _BOUNDARIES, _GATES, -1, 3, 0, 1)),
    ("subsetIQcpp range error", 20000,
             lambda: raises(_iqSubset.subsetIQcpp, _IQ, 3, 8, True, _BOUNDARIES, _VAST_GATES)),
    ("subsetIQcpp MemoryError output", 20000,
             lambda: raises(_iqSubset.subsetIQcpp, _IQ, 3, 8, True, _BOUNDARIES, _VAST_GATES, -1, 3, 0, 0)),
    ("subsetIQcpp MemoryError neighbour lists", 20000, lambda: raises(_subset, -1, 2**40, 0, 1)),
    ("subsetIQcpp array too big for NumPy", 20000,
             lambda: raises(_iqSubset.subsetIQcpp, _IQ, 0, 1, True, _NO_PULSES, _MANY_GATES, -1, 2**40, 0, 0)),
]
