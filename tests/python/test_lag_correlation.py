import re

import numpy as np
import pytest

from conftest import random_iq
from moments_reference import lag_product
from qorm import _lagCorrelation

computeRay_M = _lagCorrelation.computeRay_M


def raises(exc, message):
    return pytest.raises(exc, match="^" + re.escape(message) + "$")


@pytest.mark.parametrize("lag", [0, 1, 2, 7, 15, -1, -3, -15, 16, 17, -16, -40])
def test_matches_numpy(rng, lag):
    x1 = random_iq(rng, (6, 16))
    x2 = random_iq(rng, (6, 16))
    result = computeRay_M(x1, x2, lag)
    assert result.dtype == np.complex128 and result.shape == (6,)
    np.testing.assert_allclose(result, lag_product(x1, x2, lag), rtol=1e-12, atol=1e-14)


def test_default_lag_is_zero_and_power_is_real(rng):
    x = random_iq(rng, (5, 9))
    result = computeRay_M(x, x)
    np.testing.assert_allclose(result.real, np.mean(np.abs(x.astype(np.complex128)) ** 2, axis=1), rtol=1e-13)
    assert np.all(result.imag == 0)


def test_sums_sequentially_in_double(rng):
    # Each product of widened floats is exact; only the sequential additions round.
    x1 = random_iq(rng, (3, 33))
    x2 = random_iq(rng, (3, 33))
    a = x1.astype(np.complex128)
    b = x2.astype(np.complex128)
    lag = 2
    for i in range(3):
        re = im = 0.0
        for j in range(33 - lag):
            p, q = a[i, j + lag], b[i, j]
            re += p.real * q.real + p.imag * q.imag
            im += p.imag * q.real - p.real * q.imag
        assert computeRay_M(x1, x2, lag)[i] == complex(re / 33, im / 33)


def test_last_lag_and_single_sample(rng):
    x1 = random_iq(rng, (4, 8))
    x2 = random_iq(rng, (4, 8))
    expected = x1[:, 7].astype(np.complex128) * np.conj(x2[:, 0].astype(np.complex128)) / 8
    np.testing.assert_allclose(computeRay_M(x1, x2, 7), expected, rtol=1e-15)
    one1, one2 = x1[:, :1].copy(), x2[:, :1].copy()
    np.testing.assert_array_equal(computeRay_M(one1, one2, 0),
                                  one1[:, 0].astype(np.complex128) * np.conj(one2[:, 0].astype(np.complex128)))


def test_negative_lag_is_conjugate_of_swapped(rng):
    x1 = random_iq(rng, (4, 10))
    x2 = random_iq(rng, (4, 10))
    np.testing.assert_allclose(computeRay_M(x1, x2, -3), np.conj(computeRay_M(x2, x1, 3)), rtol=1e-14)


@pytest.mark.parametrize("lag", [2**31 - 1, -(2**31)])
def test_int32_bounds_accepted(rng, lag):
    x = random_iq(rng, (3, 4))
    np.testing.assert_array_equal(computeRay_M(x, x, lag), np.zeros(3, np.complex128))


@pytest.mark.parametrize("lag", [2**31, -(2**31) - 1, 1.0, "1"])
def test_lag_outside_int32_or_not_integer_is_refused(rng, lag):
    x = random_iq(rng, (3, 4))
    with pytest.raises(TypeError, match="incompatible function arguments"):
        computeRay_M(x, x, lag)


def test_nan_stays_in_its_row(rng):
    x = random_iq(rng, (3, 6))
    x[1, 2] = np.nan
    result = computeRay_M(x, x, 0)
    assert np.isnan(result[1].real)
    assert np.all(np.isfinite(result[[0, 2]]))


def test_result_owns_writable_buffer(rng):
    x = random_iq(rng, (3, 6))
    result = computeRay_M(x, x)
    assert result.flags.writeable and result.flags.c_contiguous
    assert not np.shares_memory(result, x)
    del x
    result[:] = 1
    assert np.all(result == 1)


def test_zero_ranges_give_empty_result():
    result = computeRay_M(np.zeros((0, 5), np.complex64), np.zeros((0, 5), np.complex64))
    assert result.shape == (0,) and result.dtype == np.complex128


@pytest.mark.parametrize(
    "x1, x2, exc, message",
    [
        (np.zeros((4, 8), np.complex128), np.zeros((4, 8), np.complex64), TypeError, "X1 must have dtype complex64"),
        (np.zeros((4, 8), np.complex64), np.zeros((4, 8), np.complex128), TypeError, "X2 must have dtype complex64"),
        (np.zeros((4, 8), np.dtype(np.complex64).newbyteorder()), np.zeros((4, 8), np.complex64), TypeError,
         "X1 must have dtype complex64"),
        (np.zeros(8, np.complex64), np.zeros((4, 8), np.complex64), ValueError, "X1 must have 2 dimensions"),
        (np.zeros(8, np.complex128), np.zeros(8, np.complex64), TypeError, "X1 must have dtype complex64"),
        (np.zeros((8, 4), np.complex64).T, np.zeros((4, 8), np.complex64), ValueError, "X1 must be C-contiguous"),
        (np.zeros((4, 8), np.complex64), np.zeros((4, 8, 1), np.complex64), ValueError, "X2 must have 2 dimensions"),
        (np.zeros((4, 8), np.complex64), np.zeros((4, 16), np.complex64)[:, ::2], ValueError,
         "X2 must be C-contiguous"),
        (np.zeros((4, 8), np.complex64), np.zeros((4, 7), np.complex64), ValueError, "Two array shapes not equal."),
        (np.zeros((4, 8), np.complex64), np.zeros((3, 8), np.complex64), ValueError, "Two array shapes not equal."),
        (np.zeros((4, 0), np.complex64), np.zeros((4, 0), np.complex64), ValueError,
         "IQ matrices must contain at least one time sample"),
    ],
)
def test_argument_errors_in_order(x1, x2, exc, message):
    with raises(exc, message):
        computeRay_M(x1, x2)


def test_dtype_equal_but_not_builtin_descriptor_is_refused():
    x = np.zeros((2, 3), np.complex64)
    lookalike = x.view(np.dtype(np.complex64, metadata={"unit": "V"}))
    assert lookalike.dtype == np.complex64
    with raises(TypeError, "X1 must have dtype complex64"):
        computeRay_M(lookalike, x)


@pytest.mark.parametrize("shape", [(1, 6), (6, 1)])
def test_single_row_or_column_transposes_pass(rng, shape):
    x = random_iq(rng, shape[::-1]).T
    assert not x.flags.owndata
    np.testing.assert_allclose(computeRay_M(x, x, 0), lag_product(x, x, 0), rtol=1e-13)


def test_non_arrays_are_refused_by_argument_matching():
    with pytest.raises(TypeError, match="incompatible function arguments"):
        computeRay_M([[1j]], np.zeros((1, 1), np.complex64))


def test_signature():
    assert computeRay_M.__doc__.startswith(
        "computeRay_M(X1: numpy.ndarray, X2: numpy.ndarray, "
        "lag: typing.SupportsInt | typing.SupportsIndex = 0) -> numpy.ndarray")
