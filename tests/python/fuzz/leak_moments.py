"""Calls of the lag-product modules that scripts/leak_check.py repeats: the
main paths and every way out through an exception (argument checks, failures
inside the pools, NumPy's conversion errors, impossible allocations).

CASES holds (name, number of calls, call) triples."""

import numpy as np

from qorm import _lagCorrelation, _standard

from .failing_calls import raises

_rng = np.random.default_rng(7)
_IQ = (_rng.standard_normal((256, 128)) + 1j * _rng.standard_normal((256, 128))).astype(np.complex64)
_WINDOWS = np.array([[s, s + 32] for s in range(0, 96, 6)], dtype=np.int64)
_OUTSIDE = np.array([[0, 32], [100, 200]], dtype=np.int64)
_EMPTY_WINDOW = np.array([[4, 4]], dtype=np.int64)
_HUGE_EMPTY_IQ = np.empty((2**40, 0), dtype=np.complex64)



CASES = [
    ("computeRay_M", 2000, lambda: _lagCorrelation.computeRay_M(_IQ, _IQ, 3)),
    ("computeRay_M shape error", 20000, lambda: raises(_lagCorrelation.computeRay_M, _IQ, _IQ[:, :5])),
    ("computeRay_M dtype error", 20000,
             lambda: raises(_lagCorrelation.computeRay_M, _IQ, _IQ.astype(np.complex128))),
    ("computeRay_M bad lag", 2000, lambda: raises(_lagCorrelation.computeRay_M, _IQ, _IQ, 2**40)),
    ("computeRay_M unaligned copy", 2000,
             lambda: _lagCorrelation.computeRay_M(np.frombuffer(b"\0" + _IQ.tobytes(), np.complex64, offset=1)
                                                  .reshape(_IQ.shape), _IQ)),
    ("computeRay_M MemoryError", 20000,
             lambda: raises(_lagCorrelation.computeRay_M, _HUGE_EMPTY_IQ, _HUGE_EMPTY_IQ)),
    ("_processRays", 300, lambda: _standard._processRays(_IQ, _IQ, _WINDOWS)),
    ("_processRays lags list", 300,
             lambda: raises(_standard._processRays, _IQ, _IQ, _WINDOWS, [0, 1, 2])),
    ("_processRays int32 lags", 300,
             lambda: _standard._processRays(_IQ, _IQ, _WINDOWS, np.arange(-2, 3, dtype=np.int32))),
    ("_processRays window outside", 1000, lambda: raises(_standard._processRays, _IQ, _IQ, _OUTSIDE)),
    ("_processRays empty window", 1000,
             lambda: raises(_standard._processRays, _IQ, _IQ, _EMPTY_WINDOW)),
    ("_processRays ragged lags", 20000,
             lambda: raises(_standard._processRays, _IQ, _IQ, _WINDOWS, [[1], [1, 2]])),
    ("_processRays MemoryError", 20000,
             lambda: raises(_standard._processRays, _HUGE_EMPTY_IQ, _HUGE_EMPTY_IQ, _WINDOWS)),
]
