"""Fuzz tests of the functions that write into a caller's array, with every
argument a strided view into one shared buffer.

The written array and the inputs are drawn as views of any steps, directions
and transposition into the same buffer (the mask and the index arrays as
views of its bytes), so that they overlap in every way or not at all. Each
call must give NumPy's result computed from copies of the inputs taken
before the call, and leave every element of the buffer outside the written
array as it was.
"""

import numpy as np
import pytest
from hypothesis import given, strategies as st

from overlap_reference import (az_subset_expected, masked_array_expected, masked_scalar_expected,
                               range_subset_expected, truth)
from qorm import _iqSubset, _maskedArrays

from .profiles import fuzz_settings

FLOAT_DTYPES = (np.float32, np.float64)
COMPLEX_DTYPES = (np.complex64, np.complex128)
ROWS, COLS = 12, 10


@st.composite
def buffers(draw, dtypes):
    """A ROWS x COLS array of small integers: their float bytes mix zeros and
    other values, so that masks made of them are partly true."""
    dtype = np.dtype(draw(st.sampled_from(dtypes)))
    values = draw(st.lists(st.integers(-4, 4), min_size=ROWS * COLS, max_size=ROWS * COLS))
    return np.array(values, dtype=dtype).reshape(ROWS, COLS)


@st.composite
def axis_index(draw, length, extent):
    """A slice taking length elements of an axis of extent, any step and direction."""
    if length == 0:
        return slice(0, 0)
    step = draw(st.integers(1, max(1, min(3, (extent - 1) // max(1, length - 1)))))
    span = (length - 1) * step
    start = draw(st.integers(0, extent - 1 - span))
    if draw(st.booleans()):
        return slice(start + span, start - 1 if start > 0 else None, -step)
    return slice(start, start + span + 1, step)


@st.composite
def view_of(draw, base, shape):
    """A view of base with the given shape, through a transposed base when
    the shape fits it and a coin says so."""
    fits_transposed = base.ndim == 2 and all(n <= e for n, e in zip(shape, base.shape[::-1]))
    if fits_transposed and draw(st.booleans()):
        base = base.T
    return base[tuple(draw(axis_index(n, e)) for n, e in zip(shape, base.shape))]


@st.composite
def masks_in(draw, buffer, shape):
    """A bool mask of the given shape: in the buffer's own bytes, or apart."""
    if draw(st.booleans()):
        return draw(view_of(buffer.view(np.uint8), shape)).view(bool)
    size = shape[0] * shape[1]
    return np.array(draw(st.lists(st.booleans(), min_size=size, max_size=size)), bool).reshape(shape)


def untouched_outside(buffer, before, written):
    """Elements of buffer that written does not address are as before."""
    offset = written.__array_interface__["data"][0] - buffer.__array_interface__["data"][0]
    addressed = np.full(written.shape, offset // buffer.itemsize)
    for axis, stride in enumerate(written.strides):
        steps = np.arange(written.shape[axis]).reshape([-1 if a == axis else 1 for a in range(written.ndim)])
        addressed = addressed + steps * (stride // buffer.itemsize)
    outside = np.ones(buffer.size, bool)
    outside[addressed.reshape(-1)] = False
    np.testing.assert_array_equal(buffer.reshape(-1)[outside], before.reshape(-1)[outside])


def assert_written(buffer, before, written, expected):
    """written holds expected, and the rest of buffer is as before."""
    np.testing.assert_array_equal(written, expected)
    untouched_outside(buffer, before, written)


@st.composite
def masked_targets(draw):
    """A float buffer, an arr view of it and a mask of arr's shape."""
    buffer = draw(buffers(FLOAT_DTYPES))
    shape = draw(st.integers(0, ROWS)), draw(st.integers(0, COLS))
    return buffer, draw(view_of(buffer, shape)), draw(masks_in(buffer, shape))


@fuzz_settings
@given(data=st.data())
def test_set_masked_scalar_reads_the_mask_first(data):
    buffer, arr, mask = data.draw(masked_targets())
    value = data.draw(st.sampled_from([0.0, -2.5, 1e-300, float(np.frombuffer(b"\x01" * 8, np.float64)[0])]))
    before, expected = buffer.copy(), masked_scalar_expected(arr, mask, value)
    _maskedArrays.set_masked_float2d_scalar(arr, mask, value)
    assert_written(buffer, before, arr, expected)


@fuzz_settings
@given(data=st.data())
def test_set_masked_array_reads_mask_and_val_first(data):
    buffer, arr, mask = data.draw(masked_targets())
    length = data.draw(st.integers(0, buffer.size))
    val = data.draw(view_of(buffer.reshape(-1), (length,)))
    before = buffer.copy()
    if length < np.count_nonzero(truth(mask)):
        with pytest.raises(ValueError, match="^val does not contain enough elements$"):
            _maskedArrays.set_masked_float2d_array(arr, mask, val)
        np.testing.assert_array_equal(buffer, before)
        return
    expected = masked_array_expected(arr, mask, val)
    _maskedArrays.set_masked_float2d_array(arr, mask, val)
    assert_written(buffer, before, arr, expected)


@fuzz_settings
@given(data=st.data())
def test_range_subset_reads_iq_first(data):
    buffer = data.draw(buffers(COMPLEX_DTYPES))
    gates, pulses = data.draw(st.integers(1, ROWS)), data.draw(st.integers(1, COLS))
    iq = data.draw(view_of(buffer, (gates, pulses)))
    fp = data.draw(st.integers(0, pulses - 1))
    lp = data.draw(st.integers(fp - 1, pulses - 1))
    K, Koffset = data.draw(st.integers(0, 3)), data.draw(st.integers(0, 1))
    NR = data.draw(st.integers(0, ROWS // max(K, 1)))
    rows = data.draw(st.integers(K * NR, ROWS))
    result = data.draw(view_of(buffer, (rows, lp - fp + 1)))
    start = data.draw(st.integers(-4, gates + 4))
    before, expected = buffer.copy(), range_subset_expected(iq, result, K, Koffset, NR, start, fp, lp)
    _iqSubset._rangeSubsetIQ(iq, result, K, Koffset, NR, start, fp, lp)
    assert_written(buffer, before, result, expected)


@st.composite
def windows_in(draw, buffer, starts):
    """Pulse windows as an int64 array: in the buffer's bytes, or apart."""
    if draw(st.booleans()):
        windows = draw(view_of(buffer.reshape(-1).view(np.int64), (len(starts),)))
        windows[...] = starts
        return windows
    return np.array(starts, np.int64)


@fuzz_settings
@given(data=st.data())
def test_az_subset_reads_iq_and_windows_first(data):
    buffer = data.draw(buffers(COMPLEX_DTYPES))
    gates, pulses = data.draw(st.integers(1, ROWS)), data.draw(st.integers(1, COLS))
    width = data.draw(st.integers(0, pulses))
    n = data.draw(st.integers(0, 4))
    firsts = data.draw(st.lists(st.integers(0, pulses - width), min_size=n, max_size=n))
    NR = data.draw(st.integers(0, ROWS // max(n, 1)))
    start = data.draw(st.integers(0, gates - min(NR, gates)))
    NR = min(NR, gates - start)
    rows = data.draw(st.integers(NR * n, ROWS))
    # The windows go into the buffer before the other views are taken; the
    # last pulses may overwrite first pulses that share their memory.
    fps = data.draw(windows_in(buffer, firsts))
    lps = data.draw(windows_in(buffer, [first + width - 1 for first in firsts]))
    iq = data.draw(view_of(buffer, (gates, pulses)))
    result = data.draw(view_of(buffer, (rows, width)))
    before = buffer.copy()
    if not np.all((fps >= 0) & (lps < pulses) & (lps - fps + 1 == width)):
        with pytest.raises(ValueError, match="^pulse bounds are incompatible with result$"):
            _iqSubset._azSubsetIQ(iq, result, NR, start, fps, lps)
        np.testing.assert_array_equal(buffer, before)
        return
    expected = az_subset_expected(iq, result, NR, start, fps, lps)
    _iqSubset._azSubsetIQ(iq, result, NR, start, fps, lps)
    assert_written(buffer, before, result, expected)
