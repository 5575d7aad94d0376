"""processRay_M: spectral mean velocity and its fold-corrected difference."""

import numpy as np
import pytest

from qorm import _scatterClassifier as sc
from scatter_classifier_reference import DTYPES, LAYOUTS, assert_same, layouts, mean_velocity, sprinkled

INF, NAN = np.inf, np.nan


def ray(filtered, unfiltered, lag, va=10.0, flip=False, dtype=np.float64):
    filtered = np.array(filtered, dtype, ndmin=2)
    unfiltered = np.array(unfiltered, dtype, ndmin=2)
    return sc.processRay_M(filtered, unfiltered, np.array(lag, dtype, ndmin=1), va, flip)


@pytest.mark.parametrize("dtype", DTYPES)
def test_symmetric_spectrum(dtype):
    row = [NAN, 0, 10, 0, NAN]
    mean, delta = ray(row, row, 1, dtype=dtype)
    assert mean.dtype == dtype and delta.dtype == dtype
    assert mean[0] == 0 and delta[0] == -1


@pytest.mark.parametrize("flip", [False, True])
def test_velocities_across_a_gap_are_one_interval_apart(flip):
    mean, delta = ray([NAN, NAN, NAN, NAN, 20], [20, 0, -10, 0, 20], 9, flip=flip)
    assert mean[0] == -10 and delta[0] == 1


def test_no_gap_when_the_dip_is_at_a_nearest_bin():
    mean, delta = ray([NAN, NAN, NAN, NAN, 20], [20, 0, 10, 0, -10], 9)
    assert mean[0] == -10 and delta[0] == -19


@pytest.mark.parametrize("flip", [False, True])
def test_single_column(flip):
    mean, delta = ray([[3.0], [-4.0]], [[3.0], [-4.0]], [2.5, -1.0], va=7.5, flip=flip)
    assert_same(mean, np.array([-7.5, -7.5]))
    assert_same(delta, np.array([-10.0, -6.5]))


@pytest.mark.parametrize("filtered, lag", [
    ([NAN] * 5, 1.0),                     # nothing left after filtering
    ([1.0, 2.0, 3.0, 4.0, 5.0], NAN),     # no lag velocity
    ([-110.0, -110.0, NAN, NAN, NAN], 1.0),  # too little power
    ([-INF] * 5, 1.0),
])
def test_rows_without_a_valid_spectrum(filtered, lag):
    valid = [NAN, 10, 20, 10, NAN]
    mean, delta = ray([filtered, valid], [filtered, valid], [lag, 0.0])
    assert np.isnan(mean[0]) and delta[0] == 0
    assert mean[1] == 0 and delta[1] == 0


def test_zero_nyquist_velocity_gives_nan_everywhere():
    mean, delta = ray([[0, 10, 0], [5, 5, 5]], [[0, 10, 0], [5, 5, 5]], [0.0, 1.0], va=0.0)
    assert np.isnan(mean).all() and (delta == 0).all()


def test_zero_columns_and_zero_rows():
    mean, delta = sc.processRay_M(np.zeros((3, 0)), np.zeros((3, 0)), np.zeros(3), 10.0, False)
    assert np.isnan(mean).all() and (delta == 0).all()
    mean, delta = sc.processRay_M(np.zeros((0, 4), np.float32), np.zeros((0, 4), np.float32),
                                  np.zeros(0, np.float32), 10.0, True)
    assert mean.shape == delta.shape == (0,) and mean.dtype == np.float32


def test_equal_maxima_take_the_lower_bin_as_peak():
    # Peak bin 1 (5 m/s): bin 3 sits at offset -10 and the mean is 0. Taking
    # bin 3 (-5 m/s) as peak would fold bin 1's offset +10 onto -10: -10.
    mean, _ = ray([NAN, 10, NAN, 10, NAN], [0, 10, 0, 10, 0], 0.0)
    assert mean[0] == 0


def test_halfway_velocity_is_nearest_to_the_lower_bin():
    # v = -1.25 is nearest to bin 2; u = 7.5 lies halfway between bins 0 and
    # 1 and takes bin 0, so the gap test spans bins 0 to 2 and finds the dip
    # at bin 1 mostly filtered: one interval apart. From bin 1 the dip would
    # be a nearest bin itself and the plain difference -8.75 would result.
    mean, delta = ray([NAN, NAN, 10, 0, 0], [0, -30, 10, 0, 0], 7.5)
    assert mean[0] == -1.25
    assert delta[0] == (-1.25 + 20.0) - 7.5


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("layout", LAYOUTS)
@pytest.mark.parametrize("va, flip", [(10.0, False), (7.3, True), (-4.0, False)])
def test_matches_python_reference(dtype, layout, va, flip):
    rng = np.random.default_rng(int(va * 10) % 11)
    rows, cols = 40, 16
    unfiltered = sprinkled(rng, (rows, cols), dtype, -30, 40, nan=0.05, inf=0.01)
    filtered = unfiltered.copy()
    filtered[rng.random((rows, cols)) < 0.4] = np.nan
    lag = sprinkled(rng, rows, dtype, -abs(va), abs(va), nan=0.05, inf=0.02)
    reversed_lag = np.ascontiguousarray(lag[::-1])[::-1]
    mean, delta = sc.processRay_M(layouts(filtered)[layout], layouts(unfiltered)[layout], reversed_lag, va, flip)
    expected_mean, expected_delta = mean_velocity(filtered, unfiltered, lag, va, flip)
    assert_same(mean, expected_mean)
    assert_same(delta, expected_delta)
