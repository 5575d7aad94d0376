"""calcAggregation and processRay_S."""

import numpy as np
import pytest

from qorm import _scatterClassifier as sc
from scatter_classifier_reference import (DTYPES, LAYOUTS, aggregation, assert_same, layouts, libm_log10, libm_pow,
                                          sliding_variance, sprinkled)

INF, NAN = np.inf, np.nan


def bins(*columns, dtype=np.float64):
    """Five 1 x n fields from n (sZDR, sRHOHV, sZDRv, sRHOHVv, PSDH) bins."""
    return [np.array([values], dtype) for values in zip(*columns)]


def same_db(psd, dtype):
    return dtype(10) * libm_log10(libm_pow(dtype(10), psd / dtype(10), dtype), dtype)


def test_pure_class0_bin():
    score, ratio, filtered = sc.calcAggregation(*bins((1.5, 0.99, 0.0, 0.0, 23.0)))
    assert score[0, 0] == 1 and ratio[0, 0] == 1 / 1.1
    assert filtered[0, 0] == same_db(np.array([[23.0]]), np.float64)[0, 0]
    assert filtered[0, 0] == pytest.approx(23.0, rel=1e-15)


@pytest.mark.parametrize("strength, expected", [(8.0, -INF), (-2.0, INF)])
def test_pure_class1_bin(strength, expected):
    score, ratio, filtered = sc.calcAggregation(*bins((5.0, 0.5, 6.0, 0.1, 10.0)), strength)
    assert score[0, 0] == 0 and ratio[0, 0] == 0 and filtered[0, 0] == expected


@pytest.mark.parametrize("dtype", DTYPES)
def test_zero_strength_leaves_the_spectrum_everywhere(dtype):
    fields = bins((1.5, 0.99, 0, 0, 3.0), (5, 0.5, 6, 0.1, -7.0), (NAN, 0.9, 0, 0, 12.5), dtype=dtype)
    _, _, filtered = sc.calcAggregation(*fields, 0)
    assert_same(filtered, same_db(fields[4], dtype))


@pytest.mark.parametrize("field", range(4))
def test_nan_in_a_field_makes_the_bin_nan(field):
    fields = bins((1.5, 0.99, 0.0, 0.0, 23.0), (1.5, 0.99, 0.0, 0.0, 23.0))
    fields[field][0, 1] = NAN
    results = sc.calcAggregation(*fields)
    assert all(not np.isnan(r[0, 0]) and np.isnan(r[0, 1]) for r in results)


def test_nan_in_the_spectrum_touches_only_the_filtered_spectrum():
    fields = bins((1.5, 0.99, 0.0, 0.0, NAN))
    score, ratio, filtered = sc.calcAggregation(*fields)
    assert score[0, 0] == 1 and ratio[0, 0] == 1 / 1.1 and np.isnan(filtered[0, 0])


@pytest.mark.parametrize("strength", [8, np.float32(8.0), np.int64(8), 8.0])
def test_strength_of_any_numeric_kind(strength):
    fields = bins((1.0, 0.9, 1.0, 0.01, 20.0), (0.2, 0.95, 3.0, 0.001, 5.0))
    for a, b in zip(sc.calcAggregation(*fields, strength), sc.calcAggregation(*fields)):
        assert_same(a, b)


def random_fields(seed, dtype, shape=(6, 19)):
    rng = np.random.default_rng(seed)
    return [sprinkled(rng, shape, dtype, -4, 6),            # sZDR
            sprinkled(rng, shape, dtype, 0.6, 1.05),        # sRHOHV
            sprinkled(rng, shape, dtype, -0.5, 8),          # sZDRv
            sprinkled(rng, shape, dtype, -0.001, 0.03),     # sRHOHVv
            sprinkled(rng, shape, dtype, -30, 50)]          # PSDH


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("layout", LAYOUTS)
@pytest.mark.parametrize("strength", [8.0, 0.7, -1.3])
def test_aggregation_matches_numpy(dtype, layout, strength):
    fields = random_fields(int(strength * 10) % 7, dtype)
    actual = sc.calcAggregation(*(layouts(f)[layout] for f in fields), strength)
    for a, e in zip(actual, aggregation(*fields, strength)):
        assert_same(a, e)


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("layout", LAYOUTS)
@pytest.mark.parametrize("pts, strength", [(9, 8.0), (4, 0.3), (0, 8.0), (1, 2.0)])
def test_ray_classification_is_variance_twice_then_aggregation(dtype, layout, pts, strength):
    sZDR, sRHOHV, _, _, PSDH = random_fields(pts, dtype)
    views = [layouts(f)[layout] for f in (PSDH, sZDR, sRHOHV)]
    result = sc.processRay_S(*views, pts, strength)
    zdr_variance = sc.calcVariance(views[1], pts)
    rhohv_variance = sc.calcVariance(views[2], pts)
    composed = (zdr_variance, rhohv_variance,
                *sc.calcAggregation(views[1], views[2], zdr_variance, rhohv_variance, views[0], strength))
    assert len(result) == 5
    for a, b in zip(result, composed):
        assert a.dtype == dtype and a.tobytes() == b.tobytes()
    assert_same(result[0], sliding_variance(sZDR, pts))
    for a, e in zip(result[2:], aggregation(sZDR, sRHOHV, result[0], result[1], PSDH, strength)):
        assert_same(a, e)


def test_ray_classification_defaults():
    sZDR, sRHOHV, _, _, PSDH = random_fields(1, np.float64)
    for a, b in zip(sc.processRay_S(PSDH, sZDR, sRHOHV), sc.processRay_S(PSDH, sZDR, sRHOHV, 9, 8)):
        assert a.tobytes() == b.tobytes()


def test_ray_classification_rounds_strength_to_float32():
    sZDR, sRHOHV, _, _, PSDH = random_fields(2, np.float32)
    strength = 1.0000001  # not a float32: rounds to 1.0000001192...
    rounded = float(np.float32(strength))
    for a, b in zip(sc.processRay_S(PSDH, sZDR, sRHOHV, 9, strength), sc.processRay_S(PSDH, sZDR, sRHOHV, 9, rounded)):
        assert a.tobytes() == b.tobytes()


def test_ray_classification_without_window_has_nan_variances():
    sZDR, sRHOHV, _, _, PSDH = random_fields(3, np.float64)
    result = sc.processRay_S(PSDH, sZDR, sRHOHV, 0)
    assert np.isnan(result[0]).all() and np.isnan(result[1]).all()
