"""_membership and _membershipFnLine."""

import numpy as np
import pytest

from qorm import _scatterClassifier as sc
from scatter_classifier_reference import (DTYPES, LAYOUTS, MEMBERSHIP_SHAPES, assert_same, layouts, membership,
                                          sprinkled)

INF, NAN = np.inf, np.nan


def test_trapezoid_worked_example():
    x = np.array([[-2.0, -1.5, -0.25, 1.0, 1.5, 3.0, 4.0, INF, -INF, NAN]])
    assert_same(sc._membership(x, 0, 0), np.array([[0, 0, 0.5, 1, 1, 0.5, 0, 0, 0, NAN]]))


@pytest.mark.parametrize("cls, field, values, expected", [
    (0, 2, [0.6, 5.0, -INF, INF], [1, 0, 1, 0]),
    (1, 2, [0.4, 7.1, INF, -INF], [0, 1, 1, 0]),
])
@pytest.mark.parametrize("dtype", DTYPES)
def test_falling_and_rising_ends(cls, field, values, expected, dtype):
    x = np.array([values], dtype)
    assert_same(sc._membership(x, cls, field), np.array([expected], dtype))


def test_float32_compares_against_points_rounded_to_float32():
    x = np.array([[np.float32(0.79)]], np.float32)
    assert sc._membership(x, 0, 1)[0, 0] == 0
    assert sc._membership(x.astype(np.float64), 0, 1)[0, 0] > 0  # float32(0.79) lies above 0.79


@pytest.mark.parametrize("cls, field", sorted(MEMBERSHIP_SHAPES))
@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("layout", LAYOUTS)
def test_membership_matches_numpy(cls, field, dtype, layout):
    rng = np.random.default_rng(10 * cls + field)
    low, high = {0: (-25, 15), 1: (-0.2, 1.2), 2: (-1, 9), 3: (-0.01, 0.04)}[field]
    x = sprinkled(rng, (7, 33), dtype, low, high)
    # Include every abscissa of the shape itself.
    points = [p for p in MEMBERSHIP_SHAPES[(cls, field)][1:] if p is not None]
    x[0, :len(points)] = points
    assert_same(sc._membership(layouts(x)[layout], cls, field), membership(x, cls, field))


@pytest.mark.parametrize("cls, field", [(2, 0), (-1, 0), (0, 4), (0, -1), (2 ** 62, 2)])
def test_membership_index_out_of_range(cls, field):
    with pytest.raises(IndexError, match=r"^membership class or field index is out of range$"):
        sc._membership(np.zeros((2, 3)), cls, field)


@pytest.mark.parametrize("sign, expected", [
    (1, lambda x: x / 2),
    (-1, lambda x: 1 - x / 2),
    (2, lambda x: x),
])
def test_line_worked_examples(sign, expected):
    x = np.array([-3.0, 0.0, 0.5, 2.0, 7.0])
    assert_same(sc._membershipFnLine(x, 0.0, 2.0, sign), expected(x))


def test_line_with_zero_sign_is_one_for_finite_values():
    x = np.array([-3.0, 0.0, 7.0, NAN, INF, -INF])
    assert_same(sc._membershipFnLine(x, 0.0, 2.0, 0), np.array([1, 1, 1, NAN, NAN, NAN]))


def test_line_with_equal_ends():
    x = np.array([[0.5, 1.0, 2.0]])
    assert_same(sc._membershipFnLine(x, 1.0, 1.0, 1), np.array([[-INF, NAN, INF]]))


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("layout", LAYOUTS)
@pytest.mark.parametrize("sign", [3, -2, 0])
def test_line_matches_numpy(dtype, layout, sign):
    rng = np.random.default_rng(sign + 7)
    x = sprinkled(rng, (5, 21), dtype, -4, 4)
    x1, x2 = 0.3, -1.7  # not exact in float32: rounded from double once
    T = np.dtype(dtype).type
    slope = (T(1) / (T(x2) - T(x1))) * T(sign)
    with np.errstate(invalid="ignore"):
        expected = (x - T(x1)) * slope + T(0 if sign > 0 else 1)
    view = layouts(x)[layout]
    assert_same(sc._membershipFnLine(view, x1, x2, sign), expected)
    assert_same(sc._membershipFnLine(view[2], x1, x2, sign), expected[2])
    assert_same(sc._membershipFnLine(view[:, ::-3][1], x1, x2, sign), expected[:, ::-3][1])


@pytest.mark.parametrize("x1", [0.5, 1, np.float32(0.5), np.int64(1), True])
def test_line_ends_accept_numbers_of_any_kind(x1):
    x = np.array([1.0, 2.0], np.float32)
    expected = (x - np.float32(float(x1))) * (np.float32(1) / (np.float32(3) - np.float32(float(x1))))
    assert_same(sc._membershipFnLine(x, x1, 3, 1), expected)


class Floaty:
    def __float__(self):
        return 2.0


def test_line_ends_accept_objects_with_float():
    assert_same(sc._membershipFnLine(np.array([3.0]), Floaty(), 4.0, 1), np.array([0.5]))
