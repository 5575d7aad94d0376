import re

import numpy as np
import pytest

from conftest import random_iq
from moments_reference import lag_product
from qorm import _lagCorrelation, _standard

processRays = _standard._processRays


def raises(exc, message):
    return pytest.raises(exc, match="^" + re.escape(message) + "$")


def reference(iqh, iqv, bounds, lags):
    n_rays, n_ranges = len(bounds), iqh.shape[0]
    RH = np.zeros((len(lags), n_rays, n_ranges), np.complex128)
    RV = np.zeros((n_rays, n_ranges), np.complex128)
    RX = np.zeros((n_rays, n_ranges), np.complex128)
    for r, (start, stop) in enumerate(bounds[:, :2]):
        h, v = iqh[:, start:stop], iqv[:, start:stop]
        RV[r] = lag_product(v, v, 0)
        RX[r] = lag_product(h, v, 0)
        for k, lag in enumerate(lags):
            RH[k, r] = lag_product(h, h, lag)
    return RH, RV, RX


@pytest.fixture
def scan(rng):
    iqh = random_iq(rng, (7, 40))
    iqv = random_iq(rng, (7, 40))
    bounds = np.array([[0, 10, 99], [10, 20, 99], [5, 40, 99], [39, 40, 99], [0, 3, 99]], np.int64)
    return iqh, iqv, bounds


@pytest.mark.parametrize("lags", [[0, 1, 2], [-1], [5], [3, -2, 0, 40], [2**31 - 1, -(2**31)]])
def test_matches_numpy(scan, lags):
    iqh, iqv, bounds = scan
    result = processRays(iqh, iqv, bounds, np.array(lags, np.int32))
    for got, want in zip(result, reference(iqh, iqv, bounds, lags)):
        assert got.dtype == np.complex128 and got.flags.c_contiguous and got.shape == want.shape
        np.testing.assert_allclose(got, want, rtol=1e-12, atol=1e-14)


def test_default_lags_are_zero_and_one(scan):
    iqh, iqv, bounds = scan
    RH, RV, RX = processRays(iqh, iqv, bounds)
    assert RH.shape == (2, 5, 7)
    np.testing.assert_array_equal(RH[0], processRays(iqh, iqh, bounds)[1])
    np.testing.assert_array_equal(RV.imag, 0)
    want = reference(iqh, iqv, bounds, [0, 1])
    for got, expected in zip((RH, RV, RX), want):
        np.testing.assert_allclose(got, expected, rtol=1e-12, atol=1e-14)


def test_whole_row_window_equals_computeRay_M(scan):
    iqh, iqv, _ = scan
    bounds = np.array([[0, 40]], np.int64)
    RH, RV, RX = processRays(iqh, iqv, bounds, np.array([3], np.int32))
    np.testing.assert_array_equal(RH[0, 0], _lagCorrelation.computeRay_M(iqh, iqh, 3))
    np.testing.assert_array_equal(RV[0], _lagCorrelation.computeRay_M(iqv, iqv, 0))
    np.testing.assert_array_equal(RX[0], _lagCorrelation.computeRay_M(iqh, iqv, 0))


def test_pulses_outside_window_are_never_read(scan):
    iqh, iqv, _ = scan
    bounds = np.array([[10, 20]], np.int64)
    poisoned = iqh.copy()
    poisoned[:, :10] = np.nan
    poisoned[:, 20:] = np.nan
    for got, want in zip(processRays(poisoned, iqv, bounds, np.array([-4, 4], np.int32)),
                         processRays(iqh, iqv, bounds, np.array([-4, 4], np.int32))):
        np.testing.assert_array_equal(got, want)


def test_lag_reaching_window_length_gives_zero(scan):
    iqh, iqv, _ = scan
    RH, _, _ = processRays(iqh, iqv, np.array([[4, 7]], np.int64), np.array([5, 3, -3], np.int32))
    assert np.all(RH == 0)


def test_empty_lags_and_empty_rays(scan):
    iqh, iqv, bounds = scan
    RH, RV, RX = processRays(iqh, iqv, bounds, np.zeros(0, np.int32))
    assert RH.shape == (0, 5, 7)
    np.testing.assert_allclose(RV, reference(iqh, iqv, bounds, [])[1], rtol=1e-12)
    RH, RV, RX = processRays(iqh, iqv, np.zeros((0, 2), np.int64))
    assert RH.shape == (2, 0, 7) and RV.shape == (0, 7) and RX.shape == (0, 7)


def test_zero_ranges(rng):
    iq = np.zeros((0, 5), np.complex64)
    RH, RV, RX = processRays(iq, iq, np.array([[0, 5]], np.int64))
    assert RH.shape == (2, 1, 0) and RV.shape == (1, 0)


@pytest.mark.parametrize("lags", [[0, 1], (2,), np.int64(3)])
def test_lags_converted_by_numpy_are_int64_here(scan, lags):
    iqh, iqv, bounds = scan
    with raises(TypeError, "lags must have dtype int32"):
        processRays(iqh, iqv, bounds, lags)


def test_lag_conversion_errors_come_from_numpy(scan):
    iqh, iqv, bounds = scan
    with pytest.raises(ValueError, match="inhomogeneous"):
        processRays(iqh, iqv, bounds, [[1], [1, 2]])


def test_lags_scalar_int32_has_wrong_dimensions(scan):
    iqh, iqv, bounds = scan
    with raises(ValueError, "lags must have 1 dimensions"):
        processRays(iqh, iqv, bounds, np.array(1, np.int32))


def test_lags_subclass_of_ndarray_is_taken(scan):
    iqh, iqv, bounds = scan
    lags = np.ma.masked_array(np.array([1], np.int32))
    RH, _, _ = processRays(iqh, iqv, bounds, lags)
    np.testing.assert_allclose(RH, reference(iqh, iqv, bounds, [1])[0], rtol=1e-12, atol=1e-14)


C64 = np.complex64
GOOD = np.zeros((4, 8), C64)
BOUNDS = np.array([[0, 8]], np.int64)


@pytest.mark.parametrize(
    "args, exc, message",
    [
        ((np.zeros((4, 8), np.complex128), np.zeros(3, np.float32), BOUNDS), TypeError, "iqh must have dtype complex64"),
        ((np.zeros(8, C64), np.zeros(3, np.float32), BOUNDS), ValueError, "iqh must have 2 dimensions"),
        ((np.zeros((8, 4), C64).T, np.zeros(3, np.float32), BOUNDS), ValueError, "iqh must be C-contiguous"),
        ((GOOD, np.zeros((4, 8), np.float32), BOUNDS), TypeError, "iqv must have dtype complex64"),
        ((GOOD, np.zeros((4, 8, 1), C64), BOUNDS), ValueError, "iqv must have 2 dimensions"),
        ((GOOD, GOOD[:, ::2], BOUNDS), ValueError, "iqv must be C-contiguous"),
        ((GOOD, GOOD, BOUNDS.astype(np.int32)), TypeError, "pulseBoundaries must have dtype int64"),
        ((GOOD, GOOD, BOUNDS.astype(">i8")), TypeError, "pulseBoundaries must have dtype int64"),
        ((GOOD, GOOD, np.array([0, 8], np.int64)), ValueError, "pulseBoundaries must have 2 dimensions"),
        ((GOOD, GOOD, np.zeros((2, 3), np.int64).T), ValueError, "pulseBoundaries must be C-contiguous"),
        ((GOOD, GOOD, BOUNDS, np.array([1.0])), TypeError, "lags must have dtype int32"),
        ((GOOD, GOOD, BOUNDS, np.array([1], np.int64)), TypeError, "lags must have dtype int32"),
        ((GOOD, GOOD, BOUNDS, np.zeros((1, 1), np.int32)), ValueError, "lags must have 1 dimensions"),
        ((GOOD, GOOD, BOUNDS, np.zeros(4, np.int32)[::2]), ValueError, "lags must be C-contiguous"),
        ((GOOD, np.zeros((4, 7), C64), BOUNDS, np.zeros((1, 1), np.int32)), ValueError, "lags must have 1 dimensions"),
        ((GOOD, np.zeros((4, 7), C64), np.zeros((3, 1), np.int64)), ValueError, "Two array shapes not equal."),
        ((GOOD, GOOD, np.zeros((3, 1), np.int64)), ValueError, "pulseBoundaries must have at least two columns"),
        ((GOOD, GOOD, np.zeros((0, 1), np.int64)), ValueError, "pulseBoundaries must have at least two columns"),
        ((GOOD, GOOD, np.array([[4, 4]], np.int64)), ValueError, "IQ matrices must contain at least one time sample"),
        ((np.zeros((0, 8), C64),) * 2 + (np.array([[4, 4]], np.int64),), ValueError,
         "IQ matrices must contain at least one time sample"),
        ((GOOD, GOOD, np.array([[-1, 3]], np.int64)), IndexError, "pulse boundary is outside the IQ matrix"),
        ((GOOD, GOOD, np.array([[5, 4]], np.int64)), IndexError, "pulse boundary is outside the IQ matrix"),
        ((GOOD, GOOD, np.array([[0, 9]], np.int64)), IndexError, "pulse boundary is outside the IQ matrix"),
        ((GOOD, GOOD, np.array([[0, 8], [0, 2**63 - 1]], np.int64)), IndexError,
         "pulse boundary is outside the IQ matrix"),
    ],
)
def test_errors_in_order(args, exc, message):
    with raises(exc, message):
        processRays(*args)


def test_full_window_is_valid():
    RH, RV, RX = processRays(GOOD, GOOD, BOUNDS)
    assert RV.shape == (1, 4)


def test_inputs_are_unchanged(scan):
    iqh, iqv, bounds = scan
    copies = [a.copy() for a in (iqh, iqv, bounds)]
    processRays(iqh, iqv, bounds)
    for a, c in zip((iqh, iqv, bounds), copies):
        np.testing.assert_array_equal(a, c)


def test_signature():
    assert processRays.__doc__.startswith(
        "_processRays(iqh: numpy.ndarray, iqv: numpy.ndarray, pulseBoundaries: numpy.ndarray, "
        "lags: object = None) -> tuple")
