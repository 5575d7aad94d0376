"""Fuzz tests of _dopplerAxis: the velocity conversions and the velocity axis."""

import math
import re

import numpy as np
from hypothesis import given, strategies as st

from doppler_axis_reference import numpy_axis
from qorm import _dopplerAxis

from .binding_casts import CastRefused, as_bool, as_double, as_int64
from .contract import assert_new_array
from .prediction import Refused, call_as_predicted, refuse, refuse_arguments, refuse_cast
from .profiles import fuzz_settings
from .scalars import INT64_MAX, INT64_MIN, hostile_scalars, scalars

OMITTED = object()  # leave the argument to its default
DEFAULTS = {"prf": 4000.0, "wavelength": 0.0308, "leftUnfolds": 0, "rightUnfolds": 0}


def loaded(args, conversions):
    """The arguments as the binding library loads them, defaults filled in;
    any refusal fails overload resolution."""
    try:
        return {name: conversions[name](args.get(name, DEFAULTS.get(name))) for name in conversions}
    except CastRefused:
        refuse_arguments()


def given_arguments(draw, strategies):
    """Drawn arguments; those with a default are sometimes left out."""
    args = {}
    for name, strategy in strategies.items():
        if name in DEFAULTS and draw(st.booleans()):
            continue
        args[name] = draw(strategy)
    return args


def same_double(result, expected):
    assert type(result) is float
    assert result == expected or (math.isnan(result) and math.isnan(expected))


def physical():
    return scalars(st.one_of(st.floats(), st.floats(-1e4, 1e4), st.sampled_from([0.0, -0.0, 4000.0, 0.0308])))


RESOLUTIONS = {
    "velResolution": ("nPulses", lambda n, prf, wl: ((prf / n) * wl) * 0.5),
    "velResolutionTonPulses": ("delta_v", lambda dv, prf, wl: prf / ((dv + dv) / wl)),
}


@fuzz_settings
@given(data=st.data(), name=st.sampled_from(sorted(RESOLUTIONS)))
def test_resolutions(data, name):
    first, formula = RESOLUTIONS[name]
    args = given_arguments(data.draw, {first: physical(), "prf": physical(), "wavelength": physical()})

    def predict():
        x = loaded(args, {first: as_double, "prf": as_double, "wavelength": as_double})
        with np.errstate(all="ignore"):  # IEEE results of zero divisors are the contract
            return float(formula(*(np.float64(x[k]) for k in (first, "prf", "wavelength"))))

    call_as_predicted(getattr(_dopplerAxis, name), args, predict, same_double)


def bins(delta_v, n_fft, prf, wavelength):
    n = np.float64(n_fft)
    with np.errstate(all="ignore"):
        r = np.rint(np.float64(delta_v) / ((np.float64(prf) * np.float64(wavelength)) / (n + n)))
    return int(r) if 1.0 < r < 2.0**63 else 1


@fuzz_settings
@given(data=st.data())
def test_vel_span_to_num_bins(data):
    args = given_arguments(data.draw, {
        "delta_v": physical(), "nFFT": scalars(st.one_of(st.integers(-5, 300), st.integers(INT64_MIN, INT64_MAX))),
        "prf": physical(), "wavelength": physical()})

    def predict():
        x = loaded(args, {"delta_v": as_double, "nFFT": as_int64, "prf": as_double, "wavelength": as_double})
        return bins(x["delta_v"], x["nFFT"], x["prf"], x["wavelength"])

    def check(result, expected):
        assert type(result) is int and result == expected

    call_as_predicted(_dopplerAxis.velSpanToNumBins, args, predict, check)


# Axis lengths: small, negative, or too large to allocate whatever the
# machine. Never in between: an axis of 2^31 points would be filled for real.
AXIS_LENGTHS = st.one_of(st.integers(-3, 70), st.sampled_from([300, 2**50, 2**62, INT64_MAX, INT64_MIN]),
                         st.sampled_from([INT64_MAX + 1, 1.5, None, "5", np.float32(4.0), np.int8(3)]))

_NYQUIST_SCALARS = st.one_of(st.floats().map(np.float64), st.floats(width=32).map(np.float32))
_DTYPE_LIKE = st.sampled_from(["f4", "float64", ">f8", np.float32, float, None, np.float16(2.0), np.int64(3)])
# NumPy float scalars mostly; an inner value picks objects NumPy reads as a
# dtype, or not (hypothesis favours the ends of a range).
NYQUIST = st.integers(0, 15).flatmap(
    lambda k: _DTYPE_LIKE if k == 6 else hostile_scalars() if k == 7 else _NYQUIST_SCALARS)


def nyquist_dtype(va):
    """NumPy's own reading of va as a dtype; its refusal propagates unchanged."""
    try:
        return np.dtype(va)
    except Exception as error:
        raise Refused(type(error), re.escape(str(error)) + "$") from None


@fuzz_settings
@given(data=st.data())
def test_velocity_axis(data):
    unfolds = scalars(st.integers(-3, 3))
    args = given_arguments(data.draw, {"NFT": AXIS_LENGTHS, "va": NYQUIST, "flipVel": scalars(st.booleans()),
                                       "leftUnfolds": unfolds, "rightUnfolds": unfolds})

    def predict():
        x = loaded(args, {"NFT": as_int64, "flipVel": as_bool, "leftUnfolds": as_int64, "rightUnfolds": as_int64})
        dtype = nyquist_dtype(args["va"])
        if dtype is not np.dtype(np.float32) and dtype is not np.dtype(np.float64):
            refuse(TypeError, "va must have dtype float32 or float64")
        try:
            va = as_double(args["va"])
        except CastRefused:
            refuse_cast(args["va"])
        n = x["NFT"]
        if n < 0:
            refuse(ValueError, f"Number of samples, {n}, must be non-negative.")
        if n > 2**40:
            raise Refused(MemoryError, "")
        with np.errstate(all="ignore"):
            return numpy_axis(n, np.array(va).astype(dtype)[()], x["flipVel"], x["leftUnfolds"], x["rightUnfolds"])

    def check(result, expected):
        assert_new_array(result, expected.dtype, expected.shape)
        np.testing.assert_array_equal(result, expected)

    call_as_predicted(_dopplerAxis.velocityAxis, args, predict, check)
