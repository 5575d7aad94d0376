"""Calls whose written array shares memory with an input.

Each case builds its arguments as views of one buffer, computes NumPy's
result from copies of the inputs taken before the call, makes the call and
compares the written array with that result: every input must be read as it
was before the call's first write.
"""

import numpy as np
import pytest

from overlap_reference import az_subset_expected, masked_array_expected, masked_scalar_expected, range_subset_expected
from qorm import _iqSubset, _maskedArrays

FLOAT_TYPES = [np.float32, np.float64]
COMPLEX_TYPES = [np.complex64, np.complex128]


def filled_bytes(byte, dtype):
    """The value of dtype whose bytes all equal byte."""
    return np.frombuffer(bytes([byte]) * np.dtype(dtype).itemsize, dtype)[0]


# --- the cases: (written array, call, expected) ----------------------------------

def mask_in_arr_bytes(dtype):
    """The mask is a bool view of arr's own bytes: writing an element turns
    later mask entries on (or off)."""
    arr = np.zeros((4, 32), dtype)
    arr[0, 0] = filled_bytes(0, dtype)
    arr.view(np.uint8)[0, 0] = 1
    arr[2, 3] = filled_bytes(1, dtype)
    mask = arr.view(np.uint8)[:, :32].view(bool)
    val = np.array([filled_bytes(1, dtype), 0, filled_bytes(1, dtype)] * 12, dtype)
    return arr, mask, val


def scalar_mask_in_arr(dtype):
    arr, mask, _ = mask_in_arr_bytes(dtype)
    val = float(filled_bytes(1, dtype))
    expected = masked_scalar_expected(arr, mask, val)
    return arr, lambda: _maskedArrays.set_masked_float2d_scalar(arr, mask, val), expected


def scalar_mask_interleaved(dtype):
    """The mask lies in the first bytes of a buffer's even elements, the
    array is its odd elements: the extents overlap, no element is shared."""
    buffer = np.zeros((6, 16), dtype)
    arr = buffer[:, 1::2]
    mask = buffer.view(np.uint8)[:, ::2 * buffer.itemsize].view(bool)
    mask[::2, 1::3] = True
    expected = masked_scalar_expected(arr, mask, -2.5)
    return arr, lambda: _maskedArrays.set_masked_float2d_scalar(arr, mask, -2.5), expected


def array_mask_in_arr(dtype):
    arr, mask, val = mask_in_arr_bytes(dtype)
    expected = masked_array_expected(arr, mask, val)
    return arr, lambda: _maskedArrays.set_masked_float2d_array(arr, mask, val), expected


def array_val_reversed_arr(dtype):
    arr = np.arange(40, dtype=dtype).reshape(5, 8)
    mask = np.random.default_rng(1).random(arr.shape) < 0.6
    val = arr.reshape(-1)[::-1]
    expected = masked_array_expected(arr, mask, val)
    return arr, lambda: _maskedArrays.set_masked_float2d_array(arr, mask, val), expected


def array_val_and_mask_in_arr(dtype):
    """Both inputs lie in a transposed arr's buffer: the mask in the bytes of
    its first elements, val in all of it."""
    buffer = np.arange(64, dtype=dtype).reshape(8, 8)
    arr = buffer.T
    mask = buffer.view(np.uint8)[:, :8].view(bool)
    mask[...] = np.arange(64).reshape(8, 8) % 3 == 0
    val = buffer.reshape(-1)[5:]
    expected = masked_array_expected(arr, mask, val)
    return arr, lambda: _maskedArrays.set_masked_float2d_array(arr, mask, val), expected


def range_iq_is_result(dtype):
    iq = np.arange(4, dtype=dtype).repeat(2).reshape(4, 2)
    expected = range_subset_expected(iq, iq, 1, 0, 4, -1, 0, 1)
    return iq, lambda: _iqSubset._rangeSubsetIQ(iq, iq, 1, 0, 4, -1, 0, 1), expected


def range_result_reverses_iq(dtype):
    iq = (np.arange(60) * (1 + 2j)).astype(dtype).reshape(10, 6)
    result = iq[::-1, 1:5]
    expected = range_subset_expected(iq, result, 2, 1, 5, 3, 2, 5)
    return result, lambda: _iqSubset._rangeSubsetIQ(iq, result, 2, 1, 5, 3, 2, 5), expected


def az_result_in_iq(dtype):
    iq = (np.arange(96) * (1 - 1j)).astype(dtype).reshape(8, 12)
    result = iq[:6, :4]
    fps = np.array([0, 4, 8], np.int64)
    lps = fps + 3
    expected = az_subset_expected(iq, result, 2, 1, fps, lps)
    return result, lambda: _iqSubset._azSubsetIQ(iq, result, 2, 1, fps, lps), expected


def az_fps_in_result(dtype):
    """The first pulses lie in result's first row: written samples would be
    read as pulse indices."""
    iq = np.full((4, 128), 1e30 + 1e30j, dtype)
    iq[:, 64:] = 3 - 4j
    result = np.zeros((8, 64), dtype)
    fps = result.view(np.int64)[0, :2]
    fps[:] = [0, 64]
    lps = np.array([63, 127], np.int64)
    expected = az_subset_expected(iq, result, 4, 0, fps, lps)
    return result, lambda: _iqSubset._azSubsetIQ(iq, result, 4, 0, fps, lps), expected


def az_lps_in_result(dtype):
    iq = (np.arange(80) + 1j).astype(dtype).reshape(4, 20)
    result = np.zeros((6, 5), dtype)
    fps = np.array([15, 0, 7], np.int64)
    lps = result.view(np.int64)[-1, :3]
    lps[:] = fps + 4
    expected = az_subset_expected(iq, result, 2, 2, fps, lps)
    return result, lambda: _iqSubset._azSubsetIQ(iq, result, 2, 2, fps, lps), expected


MASKED_CASES = [scalar_mask_in_arr, scalar_mask_interleaved, array_mask_in_arr, array_val_reversed_arr,
                array_val_and_mask_in_arr]
SUBSET_CASES = [range_iq_is_result, range_result_reverses_iq, az_result_in_iq, az_fps_in_result, az_lps_in_result]


CASES = ([pytest.param(case, dtype, id=f"{case.__name__}-{np.dtype(dtype)}")
          for case in MASKED_CASES for dtype in FLOAT_TYPES]
         + [pytest.param(case, dtype, id=f"{case.__name__}-{np.dtype(dtype)}")
            for case in SUBSET_CASES for dtype in COMPLEX_TYPES])


@pytest.mark.parametrize("case,dtype", CASES)
def test_writes_read_every_input_first(case, dtype):
    written, call, expected = case(dtype)
    call()
    np.testing.assert_array_equal(written, expected)


def test_worked_overlap_of_a_range_subset_into_its_own_iq():
    iq = np.arange(4, dtype=np.complex64).repeat(2).reshape(4, 2)
    _iqSubset._rangeSubsetIQ(iq, iq, 1, 0, 4, -1, 0, 1)
    np.testing.assert_array_equal(iq[:, 0], [0, 0, 1, 2])


def test_mask_in_arr_writes_only_the_entries_true_before_the_call():
    arr = np.zeros((4, 32))
    arr[0, 0] = filled_bytes(0, np.float64)
    arr.view(np.uint8)[0, 0] = 1
    mask = arr.view(np.uint8)[:, :32].view(bool)
    val = np.array([filled_bytes(1, np.float64)])
    _maskedArrays.set_masked_float2d_array(arr, mask, val)
    assert arr[0, 0] == val[0]
    assert not arr.reshape(-1)[1:].any()

