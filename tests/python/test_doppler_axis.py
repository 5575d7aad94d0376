import re

import numpy as np
import pytest

from qorm import _dopplerAxis as da

from doppler_axis_reference import numpy_axis

CAST_TAIL = " to C++ type '?' (#define PYBIND11_DETAILED_ERROR_MESSAGES or compile in debug mode for details)"


def exact(msg):
    return re.escape(msg) + "$"


def test_functions_registered_in_order():
    names = [name for name in vars(da) if not name.startswith("__")]
    assert names == ["velResolution", "velResolutionTonPulses", "velocityAxis", "velSpanToNumBins"]


@pytest.mark.parametrize(("call", "expected"), [
    (lambda: da.velResolution(64), 0.9625),
    (lambda: da.velResolution(64.0, prf=4000.0, wavelength=0.0308), 0.9625),
    (lambda: da.velResolution(0), np.inf),
    (lambda: da.velResolution(nPulses=100, prf=1000.0, wavelength=0.1), 0.5),
    (lambda: da.velResolutionTonPulses(0.9625), 64.0),
    (lambda: da.velResolutionTonPulses(1.0), 61.60000000000001),
    (lambda: da.velResolutionTonPulses(0.0), np.inf),
    (lambda: da.velResolutionTonPulses(delta_v=0.5, prf=1000.0, wavelength=0.1), 100.0),
])
def test_resolution_figures(call, expected):
    assert call() == expected


@pytest.mark.parametrize("n_pulses", [1.0, 3.0, 7.5, 64.0, 1000.0, 1e-3])
@pytest.mark.parametrize(("prf", "wavelength"), [(4000.0, 0.0308), (1234.5, 0.1071)])
def test_resolution_evaluation_order(n_pulses, prf, wavelength):
    resolution = da.velResolution(n_pulses, prf, wavelength)
    assert resolution == ((prf / n_pulses) * wavelength) * 0.5
    assert da.velResolutionTonPulses(resolution, prf, wavelength) == prf / ((resolution + resolution) / wavelength)


@pytest.mark.parametrize(("args", "expected"), [
    ((30.8, 64), 32),
    ((1.0, 64), 1),
    ((0.0, 64), 1),
    ((30.8, 0), 1),
    ((-30.8, 64), 1),
    ((float("nan"), 64), 1),
    ((1e300, 64), 1),
    ((5.0, 250, 4000.0, 0.25), 2),
    ((7.0, 250, 4000.0, 0.25), 4),
    ((9.0, 250, 4000.0, 0.25), 4),
    ((3.0, 250, 4000.0, 0.25), 2),
])
def test_span_to_bins(args, expected):
    assert da.velSpanToNumBins(*args) == expected


def test_span_to_bins_largest_count_stays_exact():
    # Bin width 1.0 and a span just under 2^63.
    assert da.velSpanToNumBins(2.0**62, 2, prf=4.0, wavelength=1.0) == 2**62


@pytest.mark.parametrize("dtype", [np.float32, np.float64])
@pytest.mark.parametrize(("kwargs", "expected"), [
    ({}, [10, 5, 0, -5, -10]),
    ({"flipVel": True}, [-10, -5, 0, 5, 10]),
    ({"rightUnfolds": 1}, [30, 20, 10, 0, -10]),
    ({"leftUnfolds": 1}, [10, 0, -10, -20, -30]),
])
def test_axis_examples(dtype, kwargs, expected):
    args = {"NFT": 5, "va": dtype(10.0), "flipVel": False, **kwargs}
    axis = da.velocityAxis(**args)
    assert axis.dtype == dtype and axis.flags.c_contiguous and axis.flags.writeable
    np.testing.assert_array_equal(axis, expected)


@pytest.mark.parametrize("dtype", [np.float32, np.float64])
@pytest.mark.parametrize(("n", "va", "flip", "left", "right"), [
    (0, 10.0, False, 0, 0), (1, 10.0, False, 0, 2), (1, 10.0, True, 3, 0), (2, 7.3, False, 0, 0),
    (64, 7.7, False, 0, 0), (127, 13.1, True, 2, 1), (1000, 0.3, False, 1, 4), (33, -9.9, False, 0, 0),
    (9, 0.0, True, 0, 0),
])
def test_axis_matches_numpy(dtype, n, va, flip, left, right):
    axis = da.velocityAxis(n, dtype(va), flip, left, right)
    assert axis.dtype == dtype and axis.shape == (n,)
    np.testing.assert_array_equal(axis, numpy_axis(n, dtype(va), flip, left, right))


@pytest.mark.parametrize(("va", "exc", "msg"), [
    (np.int64(3), TypeError, "va must have dtype float32 or float64"),
    (np.float16(3), TypeError, "va must have dtype float32 or float64"),
    (None, RuntimeError, "Unable to cast Python instance of type <class 'NoneType'>" + CAST_TAIL),
])
def test_axis_va_errors(va, exc, msg):
    with pytest.raises(exc, match=exact(msg)):
        da.velocityAxis(5, va, False)


def test_axis_plain_float_va_raises_numpys_error():
    with pytest.raises(TypeError) as raised:
        da.velocityAxis(5, 10.0, False)
    with pytest.raises(TypeError) as numpy_raised:
        np.dtype(10.0)
    assert str(raised.value) == str(numpy_raised.value)


def test_axis_too_long_to_allocate():
    with pytest.raises(MemoryError):
        da.velocityAxis(2**62, np.float64(1.0), False)


def test_axis_negative_length():
    with pytest.raises(ValueError, match=exact("Number of samples, -3, must be non-negative.")):
        da.velocityAxis(-3, np.float64(10.0), False)


@pytest.mark.parametrize("call", [
    lambda: da.velocityAxis(5.0, np.float64(1.0), False),
    lambda: da.velSpanToNumBins(1.0, 64.0),
    lambda: da.velResolution("64"),
])
def test_unconvertible_arguments_fail_matching(call):
    with pytest.raises(TypeError, match="incompatible function arguments"):
        call()
