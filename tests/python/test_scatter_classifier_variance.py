"""calcVariance and db_to_linear_2d."""

import numpy as np
import pytest

from qorm import _scatterClassifier as sc
from scatter_classifier_reference import (DTYPES, LAYOUTS, assert_same, db_to_linear, layouts, sliding_variance,
                                          sprinkled, window_nanvar)

INF, NAN = np.inf, np.nan


@pytest.mark.parametrize("pts", [0, -3])
def test_non_positive_window_gives_nan(pts):
    result = sc.calcVariance(np.ones((2, 4), np.float32), pts)
    assert result.dtype == np.float32 and result.shape == (2, 4) and np.isnan(result).all()


@pytest.mark.parametrize("row, pts, expected", [
    ([1, 2, 3], 3, [0.25, 2 / 3, 0.25]),
    ([1, 3, 5, 7, 9], 9, [8] * 5),
    ([1, NAN, 3, INF, -2], 1, [0, NAN, 0, NAN, 0]),
    ([1, 5, 2, 7], 2, [0, 4, 2.25, 6.25]),
    ([4.0], 9, [0]),
    ([NAN, NAN, 2], 3, [NAN, 0, 0]),
])
def test_worked_examples(row, pts, expected):
    assert_same(sc.calcVariance(np.array([row], float), pts), np.array([expected], float))


def test_even_window_reaches_one_column_further_left():
    row = np.zeros((1, 10))
    row[0, 3:7] = [1, 2, 3, 10]
    assert sc.calcVariance(row, 4)[0, 5] == np.var([1, 2, 3, 10])


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("layout", LAYOUTS)
@pytest.mark.parametrize("pts", [1, 4, 9, 40])
def test_matches_incremental_reference(dtype, layout, pts):
    rng = np.random.default_rng(pts)
    field = sprinkled(rng, (5, 24), dtype, -3, 3, nan=0.2, inf=0.02)
    assert_same(sc.calcVariance(layouts(field)[layout], pts), sliding_variance(field, pts))


@pytest.mark.parametrize("dtype, rtol", [(np.float32, 2e-4), (np.float64, 1e-10)])
@pytest.mark.parametrize("pts", [3, 8, 9])
def test_close_to_two_pass_variance_on_finite_data(dtype, rtol, pts):
    # The incremental update and its removals are exact algebra; only their
    # rounding differs from a two-pass computation. Values of unit scale and
    # windows of a few values keep that error near a few ulps of T.
    rng = np.random.default_rng(3)
    field = sprinkled(rng, (20, 64), dtype, 0.5, 2.5, nan=0.15, inf=0)
    np.testing.assert_allclose(sc.calcVariance(field, pts), window_nanvar(field, pts), rtol=rtol, atol=rtol)


@pytest.mark.parametrize("dtype", DTYPES)
def test_float32_computes_in_single_precision(dtype):
    field = np.array([[0.1, 0.7, 0.2, 0.9, 0.3]], dtype)
    result = sc.calcVariance(field, 3)
    assert result.dtype == dtype
    assert_same(result, sliding_variance(field, 3))


def test_db_to_linear_worked_examples():
    assert_same(sc.db_to_linear_2d(np.array([[0.0, 10.0, 30.0, -INF, NAN, INF]])),
                np.array([[1.0, 10.0, 1000.0, 0.0, NAN, INF]]))


def test_db_to_linear_widens_float32_before_dividing():
    result = sc.db_to_linear_2d(np.array([[0.1]], np.float32))
    assert result.dtype == np.float64
    assert result[0, 0] == 10 ** (float(np.float32(0.1)) / 10)
    assert result[0, 0] != 10 ** (0.1 / 10)


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("layout", LAYOUTS)
def test_db_to_linear_matches_numpy(dtype, layout):
    arr = sprinkled(np.random.default_rng(5), (6, 17), dtype, -120, 60)
    assert_same(sc.db_to_linear_2d(layouts(arr)[layout]), db_to_linear(arr))
