"""Calls of _dopplerAxis that scripts/leak_check.py repeats: the main paths
and every way out through an exception (NumPy's dtype refusal, the module's
own checks, cast failures, impossible allocations).

CASES holds (name, number of calls, call) triples."""

import numpy as np

from qorm import _dopplerAxis as da

from .failing_calls import raises


CASES = [
    ("velocityAxis float32", 20000, lambda: da.velocityAxis(512, np.float32(7.5), False, 1, 2)),
    ("velocityAxis float64", 20000, lambda: da.velocityAxis(512, np.float64(7.5), True)),
    ("velocityAxis numpy dtype error", 20000, lambda: raises(da.velocityAxis, 8, 7.5, False)),
    ("velocityAxis va dtype error", 20000, lambda: raises(da.velocityAxis, 8, np.int64(7), False)),
    ("velocityAxis cast error", 20000, lambda: raises(da.velocityAxis, 8, None, False)),
    ("velocityAxis negative length", 20000, lambda: raises(da.velocityAxis, -8, np.float64(7.5), False)),
    ("velocityAxis MemoryError", 20000, lambda: raises(da.velocityAxis, 2**40, np.float64(7.5), False)),
    ("velResolution", 20000, lambda: da.velResolution(64)),
    ("velResolutionTonPulses", 20000, lambda: da.velResolutionTonPulses(0.9625, wavelength=0.05)),
    ("velSpanToNumBins", 20000, lambda: da.velSpanToNumBins(30.8, 64)),
    ("velSpanToNumBins argument error", 20000, lambda: raises(da.velSpanToNumBins, 30.8, 64.0)),
]
