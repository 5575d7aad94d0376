"""Layouts that NumPy allows but whose elements a strided view cannot address
as NumPy does: every module meets them the same way."""

import re

import numpy as np
import pytest

from qorm import _iqSubset, _lagCorrelation, _maskedArrays, _scatterClassifier


def misaligned(values):
    """A copy of values whose data start one byte past an element boundary."""
    values = np.ascontiguousarray(values)
    raw = np.zeros(values.nbytes + 1, np.uint8)
    out = np.frombuffer(raw.data, values.dtype, count=values.size, offset=1).reshape(values.shape)
    out[...] = values
    assert not out.flags.aligned
    return out


def packed_field(values):
    """values as a field of a packed record: strides of itemsize + 1 bytes."""
    record = np.zeros(values.shape, np.dtype([("pad", "u1"), ("x", values.dtype)]))
    record["x"] = values
    return record["x"]


def raises(exc, message):
    return pytest.raises(exc, match="^" + re.escape(message) + "$")


FIELD = np.arange(24, dtype=np.float64).reshape(4, 6) % 7
IQ = (np.arange(24).reshape(4, 6) + 1j).astype(np.complex64)

READERS = [
    ("calcVariance", lambda a: _scatterClassifier.calcVariance(a, 3), FIELD, "field"),
    ("db_to_linear_2d", _scatterClassifier.db_to_linear_2d, FIELD.astype(np.float32), "arr"),
    ("computeRay_M", lambda a: _lagCorrelation.computeRay_M(a, a, 1), IQ, "X1"),
    ("nanargmax", _maskedArrays.nanargmax, FIELD[0], "arr"),
]


@pytest.mark.parametrize("name, call, values, _", READERS)
def test_misaligned_inputs_give_the_aligned_result(name, call, values, _):
    np.testing.assert_array_equal(call(misaligned(values)), call(values))


@pytest.mark.parametrize("name, call, values, arg", [r for r in READERS if r[0] != "computeRay_M"])
def test_broadcast_inputs_are_refused(name, call, values, arg):
    broadcast = np.broadcast_to(values[:1], values.shape)
    with raises(ValueError, f"{arg} must not have a zero stride"):
        call(broadcast)


@pytest.mark.parametrize("name, call, values, arg", [r for r in READERS if r[0] != "computeRay_M"])
def test_packed_record_fields_are_refused(name, call, values, arg):
    with raises(ValueError, f"{arg} must have strides that are multiples of its element size"):
        call(packed_field(values))


@pytest.mark.parametrize("name, call, values, _", [r for r in READERS if r[0] != "nanargmax"])
def test_empty_broadcast_views_address_nothing_and_pass(name, call, values, _):
    empty = np.broadcast_to(values[:0], (0,) + values.shape[1:])
    np.testing.assert_array_equal(call(empty), call(np.ascontiguousarray(empty)))


def test_misaligned_outputs_are_refused_untouched():
    arr = misaligned(FIELD)
    before = arr.copy()
    with raises(ValueError, "arr must be aligned to its element size"):
        _maskedArrays.set_masked_float2d_scalar(arr, np.ones(arr.shape, bool), 1.0)
    np.testing.assert_array_equal(arr, before)
    result = misaligned(np.zeros((4, 3), np.complex64))
    with raises(ValueError, "result must be aligned to its element size"):
        _iqSubset._rangeSubsetIQ(IQ, result, 1, 0, 4, 0, 0, 2)
    assert np.all(result == 0)
