"""Fuzz tests of _pulseSectors: the angular interval test and the pulse
sectors of a scan."""

import math

import numpy as np
from hypothesis import given, strategies as st

from pulse_sectors_reference import reference
from qorm import _pulseSectors

from .arrays import ndarrays
from .binding_casts import CastRefused, as_double
from .contract import assert_new_array
from .prediction import call_as_predicted, refuse, refuse_arguments, require_arrays
from .profiles import fuzz_settings
from .scalars import scalars
from .view_refusals import input_refusal, is_builtin


def doubles(*values):
    """The values as the binding library loads double arguments."""
    try:
        return [as_double(v) for v in values]
    except CastRefused:
        refuse_arguments()


def degrees():
    return st.one_of(st.floats(-400, 760), st.sampled_from([0.0, 360.0, 350.0, 10.0, -0.0]), st.floats())


@fuzz_settings
@given(val=scalars(degrees()), low=scalars(degrees()), high=scalars(degrees()))
def test_in_degree_range(val, low, high):
    def predict():
        v, lo, hi = doubles(val, low, high)
        if math.isnan(v) or math.isnan(lo) or math.isnan(hi):
            return False
        return lo < v < hi if hi > lo else (v > lo or v < hi)

    def check(result, expected):
        assert result is expected

    call_as_predicted(_pulseSectors.inDegreeRange, {"val": val, "low": low, "high": high}, predict, check)


def scan_angles():
    """Mostly angles of a scan, the wrap included; sometimes anything."""
    return st.one_of(st.floats(-10, 370, width=32), st.floats(width=32))


# The reference sweeps pulse by pulse in Python; scans stay short.
SCAN_LENGTHS = st.one_of(st.integers(0, 12), st.sampled_from([40, 65]))


@fuzz_settings
@given(data=st.data(),
       width=scalars(st.one_of(st.floats(0, 5), st.sampled_from([0.0, 1.0]))),
       overlap=scalars(st.one_of(st.floats(0, 2), st.sampled_from([0.0, 0.5]))))
def test_find_pulse_boundaries(data, width, overlap):
    pulses = data.draw(SCAN_LENGTHS)
    angle = data.draw(st.integers(0, 15).flatmap(lambda k: st.just([1.0, 2.0]) if k == 7 else ndarrays(
        dtype=np.float32, shape=(pulses,), elements=scan_angles(), exact=data.draw(st.booleans()))))

    def predict():
        require_arrays(angle)
        pixel, beam = doubles(width, overlap)
        if not is_builtin(angle, np.float32):
            refuse(TypeError, "angle must have dtype float32")
        if angle.ndim != 1:
            refuse(ValueError, "angle must have 1 dimensions")
        refusal = input_refusal(angle, "angle")
        if refusal is not None:
            refuse(ValueError, refusal)
        if angle.size == 0:
            refuse(ValueError, "angle must contain at least one pulse")
        with np.errstate(over="ignore", invalid="ignore"):
            return reference(angle, np.float32(pixel), np.float32(beam))

    def check(result, expected):
        assert type(result) is tuple and len(result) == 2
        boundaries, centres = result
        sectors = len(expected[1])
        assert_new_array(boundaries, np.int64, (sectors, 2))
        assert_new_array(centres, np.float32, (sectors,))
        np.testing.assert_array_equal(boundaries, expected[0])
        np.testing.assert_array_equal(centres, expected[1])

    call_as_predicted(_pulseSectors.findPulseBoundaries,
                      {"angle": angle, "pixelWidthDeg": width, "beamOverlapDeg": overlap}, predict, check)
