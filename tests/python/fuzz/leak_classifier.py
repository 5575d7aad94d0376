"""Calls of _scatterClassifier that scripts/leak_check.py repeats: the main
paths of every function, copies of unaligned inputs, and every way out
through an exception (argument checks, scalar casts, the shape and range
errors thrown while the interpreter lock is released, impossible
allocations).

CASES holds (name, number of calls, call) triples."""

import numpy as np
from numpy.lib.stride_tricks import sliding_window_view

from qorm import _scatterClassifier as sc

from .failing_calls import raises

_rng = np.random.default_rng(11)
_PSDH = _rng.uniform(-40, 40, (64, 128))
_ZDR = _rng.uniform(-5, 5, (64, 128))
_RHOHV = _rng.uniform(0.5, 1, (64, 128))
_VLAG = _rng.uniform(-10, 10, 64)
_PSDH32 = _PSDH.astype(np.float32)
_UNALIGNED = np.frombuffer(b"\0" + _PSDH.tobytes(), np.float64, offset=1).reshape(_PSDH.shape)
_NARROW = _PSDH[:, :-1]
_HUGE = sliding_window_view(np.zeros(2**23), 2**22)  # 128 TiB of results



CASES = [
    ("calcVariance", 2000, lambda: sc.calcVariance(_ZDR)),
    ("calcVariance transposed float32", 2000, lambda: sc.calcVariance(_PSDH32.T, 4)),
    ("calcVariance dtype error", 20000, lambda: raises(sc.calcVariance, _ZDR.astype(np.int64))),
    ("calcVariance MemoryError", 20000, lambda: raises(sc.calcVariance, _HUGE)),
    ("_membership", 2000, lambda: sc._membership(_ZDR, 0, 0)),
    ("_membership range error", 20000, lambda: raises(sc._membership, _ZDR, 2, 0)),
    ("_membershipFnLine 1-D", 20000, lambda: sc._membershipFnLine(_VLAG, 0.0, 2.0, 1)),
    ("_membershipFnLine unaligned", 2000, lambda: sc._membershipFnLine(_UNALIGNED, 0.0, 2.0, -1)),
    ("_membershipFnLine cast error", 20000, lambda: raises(sc._membershipFnLine, _ZDR, 0.0, None, 1)),
    ("_membershipFnLine dimension error", 20000,
             lambda: raises(sc._membershipFnLine, _ZDR[None], 0.0, 1.0, 1)),
    ("calcAggregation", 300, lambda: sc.calcAggregation(_ZDR, _RHOHV, _ZDR, _RHOHV, _PSDH)),
    ("calcAggregation shape error", 20000,
             lambda: raises(sc.calcAggregation, _ZDR, _RHOHV, _ZDR, _RHOHV, _NARROW)),
    ("calcAggregation cast error", 20000,
             lambda: raises(sc.calcAggregation, _ZDR, _RHOHV, _ZDR, _RHOHV, _PSDH, "8")),
    ("calcAggregation MemoryError", 2000, lambda: raises(sc.calcAggregation, *[_HUGE] * 5)),
    ("processRay_S", 300, lambda: sc.processRay_S(_PSDH, _ZDR, _RHOHV)),
    ("processRay_S float32 unaligned", 300,
             lambda: sc.processRay_S(_PSDH32, _UNALIGNED.astype(np.float32), _RHOHV.astype(np.float32), 5, 2)),
    ("processRay_S mixed dtypes", 20000, lambda: raises(sc.processRay_S, _PSDH, _ZDR, _PSDH32)),
    ("processRay_S shape error", 20000, lambda: raises(sc.processRay_S, _PSDH, _ZDR, _NARROW)),
    ("processRay_S MemoryError", 2000, lambda: raises(sc.processRay_S, _HUGE, _HUGE, _HUGE)),
    ("db_to_linear_2d", 2000, lambda: sc.db_to_linear_2d(_PSDH32)),
    ("db_to_linear_2d zero stride", 20000,
             lambda: raises(sc.db_to_linear_2d, np.broadcast_to(_VLAG, (4, 64)))),
    ("db_to_linear_2d result too big", 20000,
             lambda: raises(sc.db_to_linear_2d, np.empty((0, 2**60), np.float32))),
    ("processRay_M", 1000, lambda: sc.processRay_M(_PSDH, _PSDH, _VLAG, 10.0, False)),
    ("processRay_M length error", 20000, lambda: raises(sc.processRay_M, _PSDH, _PSDH, _VLAG[1:], 10.0, True)),
    ("processRay_M cast error", 20000, lambda: raises(sc.processRay_M, _PSDH, _PSDH, _VLAG, [], True)),
    ("processRay_M MemoryError", 2000,
             lambda: raises(sc.processRay_M, _HUGE, _HUGE, np.zeros(_HUGE.shape[0]), 10.0, True)),
]
