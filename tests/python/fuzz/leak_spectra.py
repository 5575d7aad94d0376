"""Calls of _polSpectra that scripts/leak_check.py repeats: the main paths
(deterministic and random windows) and every way out through an exception
(argument checks, failures inside the pool's rows, impossible allocations,
NumPy's refusal of a result shape).

CASES holds (name, number of calls, call) triples."""

import numpy as np

from qorm import _polSpectra

from .failing_calls import raises

_rng = np.random.default_rng(11)
_GATES, _PULSES = 64, 32
_IQH = (_rng.standard_normal((_GATES, _PULSES)) + 1j * _rng.standard_normal((_GATES, _PULSES))).astype(np.complex64)
_IQV = (_rng.standard_normal((_GATES, _PULSES)) + 1j * _rng.standard_normal((_GATES, _PULSES))).astype(np.complex64)
_TAPER = np.hanning(_PULSES + 2)[1:-1]
_H, _V = _IQH[0], _IQV[0]
_UNALIGNED_H = np.frombuffer(b"\0" + _IQH.tobytes(), np.complex64, offset=1).reshape(_IQH.shape)
_NO_GATES = np.empty((0, 1), dtype=np.complex64)
_ONE = np.ones(1, dtype=np.complex64)



single = _polSpectra._computeSingleSpectrum
multiple = _polSpectra._computeMultipleSpectra
ray = _polSpectra.processRay_S

CASES = [
    ("_computeSingleSpectrum", 5000, lambda: single(_H, _V, _TAPER, _PULSES, 64, 0.0, 0.25)),
    ("_computeSingleSpectrum random", 5000, lambda: single(_H, _V, _TAPER, _PULSES, 64, 16.0, 0.25)),
    ("_computeSingleSpectrum dtype error", 20000,
             lambda: raises(single, _H.astype(np.complex128), _V, _TAPER, _PULSES, 64, 0.0, 0.25)),
    ("_computeSingleSpectrum bad r", 20000, lambda: raises(single, _H, _V, _TAPER, _PULSES, 64, 0.0, 2.0)),
    ("_computeSingleSpectrum bad B", 20000, lambda: raises(single, _H, _V, _TAPER, _PULSES, 64, 0.5, 0.25)),
    ("_computeSingleSpectrum MemoryError", 20000,
             lambda: raises(single, _ONE, _ONE, np.ones(1), 1, 2**40, 0.0, 0.0)),
    ("_computeMultipleSpectra", 300, lambda: multiple(_IQH, _IQV, _TAPER, _GATES, _PULSES, 64, 0.0, 0.25)),
    ("_computeMultipleSpectra unaligned copy", 300,
             lambda: multiple(_UNALIGNED_H, _IQV, _TAPER, _GATES, _PULSES, 64, 0.0, 0.25)),
    ("_computeMultipleSpectra row error", 1000,
             lambda: raises(multiple, _IQH, _IQV, _TAPER, _GATES, _PULSES, 64, 0.0, 2.0)),
    ("_computeMultipleSpectra shape error", 20000,
             lambda: raises(multiple, _IQH, _IQV[1:], _TAPER, _GATES, _PULSES, 64, 0.0, 0.25)),
    ("_computeMultipleSpectra MemoryError", 20000,
             lambda: raises(multiple, _IQH[:1, :1], _IQV[:1, :1], np.ones(1), 1, 1, 2**40, 0.0, 0.0)),
    ("_computeMultipleSpectra too big for NumPy", 2000,
             lambda: raises(multiple, _NO_GATES, _NO_GATES, np.ones(1), 0, 1, 2**62, 0.0, 0.0)),
    ("processRay_S", 300, lambda: ray(_IQH, _IQV, _TAPER, 0.0, 2, 64)),
    ("processRay_S random", 300, lambda: ray(_IQH, _IQV, _TAPER, 4.0)),
    ("processRay_S K error", 20000, lambda: raises(ray, _IQH, _IQV, _TAPER, 0.0, 0)),
    ("processRay_S row error", 1000, lambda: raises(ray, _IQH, _IQV, _TAPER, 0.5)),
    ("processRay_S MemoryError", 20000, lambda: raises(ray, _IQH[:1, :1], _IQV[:1, :1], np.ones(1), 0.0, 1, 2**40)),
    ("processRay_S too big for NumPy", 2000,
             lambda: raises(ray, _NO_GATES, _NO_GATES, np.ones(1), 0.0, 1, 2**62)),
]
