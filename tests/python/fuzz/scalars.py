"""Hypothesis strategies for scalar arguments: the wanted kind of value about
half of the time, otherwise integers at and beyond the 32- and 64-bit limits,
NaN and infinities, NumPy scalars and objects that are no numbers at all."""

from decimal import Decimal
from fractions import Fraction

import numpy as np
from hypothesis import strategies as st

INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1
INT64_MIN, INT64_MAX = -(2**63), 2**63 - 1

INTEGER_LIMITS = [
    0, 1, -1,
    INT32_MIN, INT32_MAX, INT32_MIN - 1, INT32_MAX + 1,
    INT64_MIN, INT64_MAX, INT64_MIN - 1, INT64_MAX + 1,
    2**64, -(2**100), 2**100,
]

_NUMPY_SCALARS = [
    np.int8(-1), np.int32(INT32_MIN), np.int64(INT64_MAX), np.uint32(2**32 - 1), np.uint64(2**64 - 1),
    np.float16(2.5), np.float32(-3.75), np.float64(7.0), np.float32("nan"), np.float64("-inf"),
    np.complex64(1 + 2j), np.bool_(True), np.datetime64(1, "s"), np.str_("3"),
    np.array(4), np.array([5], dtype=np.int32),
]

_NON_NUMBERS = [None, "1", b"1", [1], (1,), {1: 2}, object(), Decimal("1.5"), Fraction(3, 2), 1 + 1j, Ellipsis]


def limit_integers():
    return st.sampled_from(INTEGER_LIMITS)


def special_floats():
    return st.one_of(st.sampled_from([float("nan"), float("inf"), -float("inf"), -0.0, 5e-324, 1.7976931348623157e308]),
                     st.floats())


def hostile_scalars():
    """Anything a caller might pass where a number is expected."""
    return st.one_of(
        limit_integers(),
        st.booleans(),
        special_floats(),
        st.sampled_from(_NUMPY_SCALARS),
        st.sampled_from(_NON_NUMBERS),
    )


@st.composite
def scalars(draw, wanted):
    """The wanted values (a strategy) three times in four, hostile ones otherwise."""
    return draw(hostile_scalars() if draw(st.integers(0, 3)) == 0 else wanted)
