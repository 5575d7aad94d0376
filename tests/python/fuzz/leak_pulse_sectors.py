"""Calls of _pulseSectors that scripts/leak_check.py repeats: the main path
and every way out through an exception.

CASES holds (name, number of calls, call) triples."""

import numpy as np

from qorm import _pulseSectors as ps

from .failing_calls import raises

_SCAN = (np.arange(720, dtype=np.float32) * np.float32(0.5) + np.float32(0.1)) % np.float32(360)
_MISALIGNED = np.frombuffer(b"\0" + _SCAN.tobytes(), np.float32, offset=1)


CASES = [
    ("findPulseBoundaries", 200, lambda: ps.findPulseBoundaries(_SCAN, 1.0, 0.5)),
    ("findPulseBoundaries misaligned", 200, lambda: ps.findPulseBoundaries(_MISALIGNED[::-1], 1.0, 0.5)),
    ("findPulseBoundaries empty", 20000, lambda: raises(ps.findPulseBoundaries, _SCAN[:0], 1.0, 0.5)),
    ("findPulseBoundaries dtype error", 20000,
             lambda: raises(ps.findPulseBoundaries, _SCAN.astype(np.float64), 1.0, 0.5)),
    ("findPulseBoundaries bad width", 20000, lambda: raises(ps.findPulseBoundaries, _SCAN[:4], "1", 0.5)),
    ("inDegreeRange", 20000, lambda: ps.inDegreeRange(355.0, 350.0, 10.0)),
]
