"""Fuzz tests of _maskedArrays: masked reads and writes, NaN-aware extrema
and the optional-integer conversion."""

import numpy as np
from hypothesis import given, strategies as st

from qorm import _maskedArrays

from .arrays import ndarrays
from .binding_casts import CastRefused, as_double, as_int64
from .contract import assert_new_array
from .prediction import call_as_predicted, refuse, refuse_arguments, refuse_cast, require_arrays
from .profiles import fuzz_settings
from .scalars import INT64_MAX, INT64_MIN, hostile_scalars, scalars
from .view_refusals import input_refusal, is_builtin, output_refusal

FLOAT_DTYPES = (np.float32, np.float64)
NOT_ARRAYS = st.sampled_from([None, 1.0, [[1.0, 2.0]], "arr"])


def sometimes_not_array(arrays):
    """Mostly the arrays drawn; now and then something the binding refuses
    (an inner value: hypothesis favours the ends of a range)."""
    return st.integers(0, 15).flatmap(lambda k: NOT_ARRAYS if k == 7 else arrays)


@st.composite
def float_arrays(draw, ndim=None, shape=None):
    dtype = draw(st.sampled_from(FLOAT_DTYPES))
    return draw(ndarrays(dtype=dtype, ndim=ndim, shape=shape, exact=draw(st.booleans())))


@st.composite
def masks(draw, shape):
    mask = draw(ndarrays(dtype=np.bool_, shape=shape, exact=draw(st.booleans())))
    if draw(st.booleans()) and is_builtin(mask, np.bool_) and mask.flags.writeable:
        # Bytes other than 0 and 1 must count as true too.
        mask.view(np.uint8)[...] *= draw(st.sampled_from([2, 128, 255]))
    return mask


def masked_pair(arr_strategy):
    return arr_strategy.flatmap(lambda arr: st.tuples(
        st.just(arr), masks(arr.shape if isinstance(arr, np.ndarray) else (2, 2))))


def truth(mask):
    return mask.view(np.uint8) != 0


def check_mask(mask):
    if not is_builtin(mask, np.bool_):
        refuse(TypeError, "mask has an unsupported dtype")
    if mask.ndim != 2:
        refuse(ValueError, "mask must have 2 dimensions")


def check_float_array(arr, ndim):
    if not any(is_builtin(arr, t) for t in FLOAT_DTYPES):
        refuse(TypeError, "arr must have dtype float32 or float64")
    if arr.ndim != ndim:
        refuse(ValueError, f"arr must have {ndim} dimensions")


def check_views(*refusals):
    for refusal in refusals:
        if refusal is not None:
            refuse(ValueError, refusal)


def check_same_shape(arr, mask):
    if arr.shape != mask.shape:
        refuse(ValueError, "arr and mask must have the same shape")


def root(arr):
    while isinstance(arr.base, np.ndarray):
        arr = arr.base
    return arr


def memory_after_writing(arr, where, values):
    """The bytes of arr's whole buffer once values are stored at the true
    positions of `where`, row-major, and nothing else."""
    buffer = root(arr)
    memory = np.frombuffer(bytearray(buffer.tobytes(order="A")), dtype=np.uint8)
    if arr.size == 0:  # its data pointer need not lie inside the buffer
        return memory.tobytes()
    offset = arr.__array_interface__["data"][0] - buffer.__array_interface__["data"][0]
    np.ndarray(arr.shape, arr.dtype, buffer=memory, offset=offset, strides=arr.strides)[where] = values
    return memory.tobytes()


def check_memory(result, expected_memory, arr):
    assert result is None
    assert root(arr).tobytes(order="A") == expected_memory


@fuzz_settings
@given(data=st.data())
def test_get_masked_float2d(data):
    arr, mask = data.draw(masked_pair(sometimes_not_array(float_arrays(ndim=2))))
    mask = data.draw(sometimes_not_array(st.just(mask)))

    def predict():
        require_arrays(arr, mask)
        check_mask(mask)
        check_float_array(arr, 2)
        check_views(input_refusal(arr, "arr"), input_refusal(mask, "mask"))
        check_same_shape(arr, mask)
        return arr[truth(mask)]

    def check(result, expected):
        assert_new_array(result, arr.dtype, expected.shape)
        assert result.tobytes() == expected.tobytes()

    call_as_predicted(_maskedArrays.get_masked_float2d, {"arr": arr, "mask": mask}, predict, check)


def scalar_values():
    return scalars(st.one_of(st.floats(), st.integers(-(2**70), 2**70), st.booleans()))


@fuzz_settings
@given(data=st.data())
def test_set_masked_float2d_scalar(data):
    arr, mask = data.draw(masked_pair(sometimes_not_array(float_arrays(ndim=2))))
    val = data.draw(scalar_values())

    def predict():
        require_arrays(arr, mask)
        if not arr.flags.writeable:
            refuse(ValueError, "arr must be writable")
        check_mask(mask)
        check_float_array(arr, 2)
        check_views(output_refusal(arr, "arr"), input_refusal(mask, "mask"))
        try:
            value = as_double(val)
        except CastRefused:
            refuse_cast(val)
        check_same_shape(arr, mask)
        with np.errstate(over="ignore"):
            return memory_after_writing(arr, truth(mask), np.array(value).astype(arr.dtype))

    call_as_predicted(_maskedArrays.set_masked_float2d_scalar, {"arr": arr, "mask": mask, "val": val}, predict,
                      lambda result, memory: check_memory(result, memory, arr), outputs=("arr",))


@st.composite
def value_arrays(draw, arr, mask):
    """1-D arrays of arr's dtype about as long as mask has true elements."""
    wanted = truth(mask).sum() if isinstance(mask, np.ndarray) and mask.dtype.itemsize == 1 else 3
    length = max(0, int(wanted) + draw(st.integers(-2, 2)))
    dtype = arr.dtype if isinstance(arr, np.ndarray) else np.float64
    return draw(sometimes_not_array(ndarrays(dtype=dtype, shape=(length,), exact=draw(st.booleans()))))


@fuzz_settings
@given(data=st.data())
def test_set_masked_float2d_array(data):
    arr, mask = data.draw(masked_pair(sometimes_not_array(float_arrays(ndim=2))))
    val = data.draw(value_arrays(arr, mask))

    def predict():
        require_arrays(arr, mask, val)
        if not arr.flags.writeable:
            refuse(ValueError, "arr must be writable")
        check_mask(mask)
        check_float_array(arr, 2)
        if val.dtype is not arr.dtype:
            refuse(TypeError, "val has an unsupported dtype")
        if val.ndim != 1:
            refuse(ValueError, "val must have 1 dimensions")
        check_views(output_refusal(arr, "arr"), input_refusal(mask, "mask"), input_refusal(val, "val"))
        check_same_shape(arr, mask)
        count = int(truth(mask).sum())
        if len(val) < count:
            refuse(ValueError, "val does not contain enough elements")
        return memory_after_writing(arr, truth(mask), val[:count])

    call_as_predicted(_maskedArrays.set_masked_float2d_array, {"arr": arr, "mask": mask, "val": val}, predict,
                      lambda result, memory: check_memory(result, memory, arr), outputs=("arr",))


def nan_arg_extreme(arr, pick):
    """Index of the first extreme non-NaN element; float32 widens exactly."""
    require_arrays(arr)
    check_float_array(arr, 1)
    check_views(input_refusal(arr, "arr"))
    candidates = np.flatnonzero(~np.isnan(arr))
    if candidates.size == 0:
        refuse(ValueError, "All-NaN slice encountered")
    return int(candidates[pick(arr[candidates].astype(np.float64))])


@fuzz_settings
@given(data=st.data(), which=st.sampled_from(["nanargmax", "nanargmin"]))
def test_nan_arg_extremes(data, which):
    arr = data.draw(sometimes_not_array(float_arrays(ndim=1)))
    pick = np.argmax if which == "nanargmax" else np.argmin

    def check(result, expected):
        assert type(result) is int and result == expected

    call_as_predicted(getattr(_maskedArrays, which), {"arr": arr}, lambda: nan_arg_extreme(arr, pick), check)


@fuzz_settings
@given(opt=st.one_of(st.none(), scalars(st.integers(INT64_MIN, INT64_MAX)), hostile_scalars()),
       default=scalars(st.integers(INT64_MIN, INT64_MAX)))
def test_unwrap_i64(opt, default):
    def predict():
        try:
            fallback = as_int64(default)
        except CastRefused:
            refuse_arguments()
        if opt is None:
            return fallback
        try:
            return as_int64(opt)
        except CastRefused:
            refuse_cast(opt)

    def check(result, expected):
        assert type(result) is int and result == expected

    call_as_predicted(_maskedArrays.unwrap_i64, {"opt": opt, "default": default}, predict, check)
