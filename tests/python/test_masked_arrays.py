import re

import numpy as np
import pytest

from qorm import _maskedArrays as ma

CAST_TAIL = " to C++ type '?' (#define PYBIND11_DETAILED_ERROR_MESSAGES or compile in debug mode for details)"
FLOAT_TYPES = [np.float32, np.float64]


def cast_message(obj):
    return "Unable to cast Python instance of type " + str(type(obj)) + CAST_TAIL


def exact(msg):
    return re.escape(msg) + "$"


def layouts(base):
    """Views of a 2-D array with the same logical (rows, cols) contents as ``base``
    but different memory layouts, each paired with the buffer that holds it."""
    rows, cols = base.shape
    c_order = base.copy()
    fortran = np.asfortranarray(base)
    transposed = np.ascontiguousarray(base.T)
    wide = np.full((rows, 2 * cols), -7, dtype=base.dtype)
    wide[:, ::2] = base
    flipped = np.ascontiguousarray(base[::-1, ::-1])
    return {
        "c": (c_order, c_order),
        "fortran": (fortran, fortran),
        "transposed": (transposed.T, transposed),
        "sliced": (wide[:, ::2], wide),
        "reversed": (flipped[::-1, ::-1], flipped),
    }


LAYOUTS = ["c", "fortran", "transposed", "sliced", "reversed"]


def random_case(dtype, shape=(5, 7), seed=0):
    rng = np.random.default_rng(seed)
    arr = rng.standard_normal(shape).astype(dtype)
    mask = rng.random(shape) < 0.4
    return arr, mask


def test_functions_registered_in_order():
    names = [name for name in vars(ma) if not name.startswith("__")]
    assert names == ["unwrap_i64", "get_masked_float2d", "set_masked_float2d_scalar", "set_masked_float2d_array",
                     "nanargmax", "nanargmin"]


# --- get_masked_float2d ----------------------------------------------------------

@pytest.mark.parametrize("dtype", FLOAT_TYPES)
@pytest.mark.parametrize("arr_layout", LAYOUTS)
@pytest.mark.parametrize("mask_layout", ["c", "transposed", "reversed"])
def test_get_matches_boolean_indexing(dtype, arr_layout, mask_layout):
    arr, mask = random_case(dtype)
    view, _ = layouts(arr)[arr_layout]
    mask_view, _ = layouts(mask)[mask_layout]
    got = ma.get_masked_float2d(view, mask_view)
    assert got.dtype == dtype and got.ndim == 1
    np.testing.assert_array_equal(got, arr[mask])


def test_get_result_is_new_writable_and_accepts_read_only_input():
    arr, mask = random_case(np.float64)
    arr.flags.writeable = False
    got = ma.get_masked_float2d(arr, mask)
    assert got.flags.writeable and got.flags.c_contiguous
    assert not np.shares_memory(got, arr)


def test_get_counts_every_nonzero_mask_byte_as_true():
    arr = np.arange(6, dtype=np.float64).reshape(2, 3)
    mask = np.array([[0, 2, 255], [1, 0, 128]], dtype=np.uint8).view(np.bool_)
    np.testing.assert_array_equal(ma.get_masked_float2d(arr, mask), [1.0, 2.0, 3.0, 5.0])


@pytest.mark.parametrize("dtype", FLOAT_TYPES)
@pytest.mark.parametrize("shape", [(3, 4), (0, 5), (5, 0)])
def test_get_with_no_true_element_is_empty(dtype, shape):
    got = ma.get_masked_float2d(np.ones(shape, dtype), np.zeros(shape, bool))
    assert got.shape == (0,) and got.dtype == dtype


# --- set operations ---------------------------------------------------------------

def scalar_set(arr, mask, val):
    ma.set_masked_float2d_scalar(arr, mask, val)


def array_set(arr, mask, val):
    ma.set_masked_float2d_array(arr, mask, val)


@pytest.mark.parametrize("dtype", FLOAT_TYPES)
@pytest.mark.parametrize("arr_layout", LAYOUTS)
def test_scalar_set_writes_exactly_the_masked_elements(dtype, arr_layout):
    arr, mask = random_case(dtype, seed=1)
    view, buffer = layouts(arr)[arr_layout]
    before = buffer.copy()
    ma.set_masked_float2d_scalar(view, layouts(mask)["reversed"][0], 2.5)
    expected = arr.copy()
    expected[mask] = 2.5
    np.testing.assert_array_equal(view, expected)
    # Nothing outside the view changed, e.g. the gaps of a sliced view.
    assert np.count_nonzero(buffer != before) == np.count_nonzero(expected != arr)


@pytest.mark.parametrize("dtype", FLOAT_TYPES)
@pytest.mark.parametrize("arr_layout", LAYOUTS)
@pytest.mark.parametrize("val_step", [1, 3, -1])
def test_array_set_writes_values_in_logical_order(dtype, arr_layout, val_step):
    arr, mask = random_case(dtype, seed=2)
    count = int(mask.sum())
    values = np.arange(1, 3 * count + 10, dtype=dtype)[::val_step][: count + 2]
    view, buffer = layouts(arr)[arr_layout]
    before = buffer.copy()
    ma.set_masked_float2d_array(view, mask, values)
    expected = arr.copy()
    expected[mask] = values[:count]
    np.testing.assert_array_equal(view, expected)
    assert np.count_nonzero(buffer != before) == np.count_nonzero(expected != arr)


@pytest.mark.parametrize(("val", "stored"), [(True, 1.0), (3, 3.0), (np.float32(0.1), np.float32(0.1)),
                                             (float("nan"), np.nan), (1e40, np.inf)])
def test_scalar_set_converts_value_to_element_type(val, stored):
    arr = np.zeros((2, 2), np.float32)
    ma.set_masked_float2d_scalar(arr, np.eye(2, dtype=bool), val)
    np.testing.assert_array_equal(arr, np.array([[stored, 0], [0, stored]], np.float32))


@pytest.mark.parametrize("shape", [(2, 3), (0, 3), (3, 0)])
def test_sets_with_no_true_element_write_nothing(shape):
    arr = np.ones(shape)
    ma.set_masked_float2d_array(arr, np.zeros(shape, bool), np.empty(0))
    ma.set_masked_float2d_scalar(arr, np.zeros(shape, bool), 9.0)
    np.testing.assert_array_equal(arr, np.ones(shape))


# Each case: (arr, mask, val) and the error the array and scalar variants raise,
# listed in the order the checks run.
def set_error_cases():
    good = np.zeros((3, 4))
    mask = np.ones((3, 4), bool)
    read_only = np.zeros((3, 4))
    read_only.flags.writeable = False
    big_endian = np.zeros((3, 4), dtype=">f4")
    return [
        ("read-only before mask", read_only, mask.astype(np.int8), np.ones(12), ValueError, "arr must be writable"),
        ("mask dtype", good, mask.astype(np.uint8), np.ones(12), TypeError, "mask has an unsupported dtype"),
        ("mask ndim", good, mask.ravel(), np.ones(12), ValueError, "mask must have 2 dimensions"),
        ("arr dtype", good.astype(np.int64), mask, np.ones(12), TypeError, "arr must have dtype float32 or float64"),
        ("arr byte order", big_endian, mask, np.ones(12), TypeError, "arr must have dtype float32 or float64"),
        ("arr ndim", np.zeros((3, 4, 1)), mask, np.ones(12), ValueError, "arr must have 2 dimensions"),
        ("shape", np.zeros((4, 3)), mask, np.ones(12), ValueError, "arr and mask must have the same shape"),
    ]


@pytest.mark.parametrize("setter", [scalar_set, array_set])
@pytest.mark.parametrize(("label", "arr", "mask", "val", "exc", "msg"), set_error_cases(),
                         ids=[case[0] for case in set_error_cases()])
def test_set_errors_leave_arr_unchanged(setter, label, arr, mask, val, exc, msg):
    if setter is scalar_set:
        val = 1.0
    before = arr.copy()
    with pytest.raises(exc, match=exact(msg)):
        setter(arr, mask, val)
    np.testing.assert_array_equal(arr, before)


@pytest.mark.parametrize(("val", "exc", "msg"), [
    (np.ones(12, np.float32), TypeError, "val has an unsupported dtype"),
    (np.ones((12, 1)), ValueError, "val must have 1 dimensions"),
    (np.ones(11), ValueError, "val does not contain enough elements"),
])
def test_array_set_val_errors_leave_arr_unchanged(val, exc, msg):
    arr = np.arange(12.0).reshape(3, 4)
    mask = np.ones((3, 4), bool)
    with pytest.raises(exc, match=exact(msg)):
        ma.set_masked_float2d_array(arr, mask, val)
    np.testing.assert_array_equal(arr, np.arange(12.0).reshape(3, 4))


def test_array_set_val_dtype_checked_before_shape():
    with pytest.raises(TypeError, match=exact("val has an unsupported dtype")):
        ma.set_masked_float2d_array(np.zeros((2, 2), np.float32), np.ones((3, 3), bool), np.ones(9))


@pytest.mark.parametrize("val", ["1.5", None, object()])
def test_scalar_set_refuses_non_numbers(val):
    arr = np.zeros((2, 2))
    with pytest.raises(RuntimeError, match=exact(cast_message(val))):
        ma.set_masked_float2d_scalar(arr, np.ones((2, 2), bool), val)
    np.testing.assert_array_equal(arr, 0.0)


def test_shape_checked_after_scalar_conversion():
    with pytest.raises(RuntimeError, match=exact(cast_message("x"))):
        ma.set_masked_float2d_scalar(np.zeros((2, 2)), np.ones((3, 3), bool), "x")


def test_get_errors_in_order():
    mask = np.ones((3, 4), bool)
    with pytest.raises(TypeError, match=exact("mask has an unsupported dtype")):
        ma.get_masked_float2d(np.zeros((3, 4), np.int32), mask.astype(np.int32))
    with pytest.raises(ValueError, match=exact("mask must have 2 dimensions")):
        ma.get_masked_float2d(np.zeros((3, 4), np.int32), mask[None])
    with pytest.raises(TypeError, match=exact("arr must have dtype float32 or float64")):
        ma.get_masked_float2d(np.zeros((3, 4), np.float16), mask)
    with pytest.raises(ValueError, match=exact("arr must have 2 dimensions")):
        ma.get_masked_float2d(np.zeros(12), mask)
    with pytest.raises(ValueError, match=exact("arr and mask must have the same shape")):
        ma.get_masked_float2d(np.zeros((4, 3)), mask)


def test_non_arrays_fail_argument_matching():
    with pytest.raises(TypeError, match="incompatible function arguments"):
        ma.get_masked_float2d([[1.0]], np.ones((1, 1), bool))


@pytest.mark.parametrize(("arr", "mask", "msg"), [
    (np.broadcast_to(np.zeros((1, 4)), (3, 4)), np.ones((3, 4), bool), "arr must not have a zero stride"),
    (np.zeros((3, 4)), np.broadcast_to(np.ones(4, bool), (3, 4)), "mask must not have a zero stride"),
])
def test_broadcast_views_are_refused(arr, mask, msg):
    with pytest.raises(ValueError, match=exact(msg)):
        ma.get_masked_float2d(arr, mask)


# --- nanargmax / nanargmin ------------------------------------------------------

inf, nan = np.inf, np.nan


@pytest.mark.parametrize("dtype", FLOAT_TYPES)
@pytest.mark.parametrize(("values", "argmax", "argmin"), [
    ([nan, 1.0, 3.0, 3.0], 2, 1),
    ([-inf, nan], 0, 0),
    ([1.0, inf], 1, 0),
    ([-0.0, 0.0], 0, 0),
    ([0.0, -0.0, nan, -1.0, 5.0, -1.0, 5.0], 4, 3),
])
def test_nan_extrema_cases(dtype, values, argmax, argmin):
    arr = np.array(values, dtype)
    assert ma.nanargmax(arr) == argmax
    assert ma.nanargmin(arr) == argmin


@pytest.mark.parametrize("dtype", FLOAT_TYPES)
@pytest.mark.parametrize("view", [slice(None), slice(None, None, 2), slice(None, None, -1), slice(None, None, -3)])
def test_nan_extrema_match_numpy_on_views(dtype, view):
    rng = np.random.default_rng(3)
    base = rng.integers(-20, 20, 301).astype(dtype)  # repeats make ties likely
    base[rng.random(301) < 0.3] = np.nan
    arr = base[view]
    assert ma.nanargmax(arr) == np.nanargmax(arr)
    assert ma.nanargmin(arr) == np.nanargmin(arr)


@pytest.mark.parametrize("function", [ma.nanargmax, ma.nanargmin])
@pytest.mark.parametrize(("arr", "exc", "msg"), [
    (np.array([1, 2], np.int64), TypeError, "arr must have dtype float32 or float64"),
    (np.zeros((2, 2)), ValueError, "arr must have 1 dimensions"),
    (np.array([nan, nan]), ValueError, "All-NaN slice encountered"),
    (np.empty(0, np.float32), ValueError, "All-NaN slice encountered"),
    (np.broadcast_to(np.float32(1), (3,)), ValueError, "arr must not have a zero stride"),
])
def test_nan_extrema_errors(function, arr, exc, msg):
    with pytest.raises(exc, match=exact(msg)):
        function(arr)


# --- unwrap_i64 --------------------------------------------------------------------

@pytest.mark.parametrize(("opt", "expected"), [
    (None, 5), (3, 3), (True, 1), (-2**63, -2**63), (2**63 - 1, 2**63 - 1), (np.int32(-4), -4),
    (np.float32(7.9), 7), (np.float32(-7.9), -7), (np.uint64(9), 9),
])
def test_unwrap_i64_values(opt, expected):
    assert ma.unwrap_i64(opt, 5) == expected


@pytest.mark.parametrize("opt", [2.0, np.float64(2.0), 2**63, -2**63 - 1, "3", [1]])
def test_unwrap_i64_refuses(opt):
    with pytest.raises(RuntimeError, match=exact(cast_message(opt))):
        ma.unwrap_i64(opt, 5)


def test_unwrap_i64_default_is_an_integer_argument():
    assert ma.unwrap_i64(opt=None, default=-9) == -9
    with pytest.raises(TypeError, match="incompatible function arguments"):
        ma.unwrap_i64(None, 1.5)
