"""Module face of _scatterClassifier: registration, argument checks in their
order, strided inputs and the hand-back of results."""

import inspect

import numpy as np
import pytest

from qorm import _scatterClassifier as sc
from scatter_classifier_reference import cast_error, exact

F32 = np.zeros((3, 5), np.float32)
F64 = np.zeros((3, 5))
V64 = np.zeros(3)
INT = np.zeros((3, 5), np.int64)
SWAPPED = np.zeros((3, 5), ">f8")
NARROW = np.zeros((3, 4))


def test_functions_in_registration_order_without_doc():
    names = [name for name in vars(sc) if not name.startswith("__")]
    assert names == ["calcVariance", "_membershipFnLine", "_membership", "calcAggregation", "processRay_S",
                     "db_to_linear_2d", "processRay_M"]
    assert sc.__doc__ is None


@pytest.mark.parametrize("fn, params", [
    (sc.calcVariance, "field, pts=9"),
    (sc._membershipFnLine, "x, x1, x2, sign"),
    (sc._membership, "x, scattererClass, field"),
    (sc.calcAggregation, "sZDR, sRHOHV, sZDRv, sRHOHVv, PSDH, filterStrength=8.0"),
    (sc.processRay_S, "PSDH, sZDR, sRHOHV, pts=9, filterStrength=8.0"),
    (sc.db_to_linear_2d, "arr"),
    (sc.processRay_M, "PSDHFdb, PSDHdb, vLagCorrelation, va, flipVel"),
])
def test_parameter_names_and_defaults(fn, params):
    signature = fn.__doc__.splitlines()[0]
    assert [p.split(":")[0].strip() + ("=" + p.split("=")[1].strip() if "=" in p else "")
            for p in signature[signature.index("(") + 1:signature.rindex(")")].split(", ")] == params.split(", ")


@pytest.mark.parametrize("fn, result", [
    (sc.calcVariance, "object"),
    (sc._membershipFnLine, "numpy.ndarray"),
    (sc._membership, "numpy.ndarray"),
    (sc.calcAggregation, "tuple"),
    (sc.processRay_S, "tuple"),
    (sc.db_to_linear_2d, "object"),
    (sc.processRay_M, "tuple"),
])
def test_result_kind_shown_in_signature(fn, result):
    assert fn.__doc__.splitlines()[0].endswith(") -> " + result)


def test_keywords_and_defaults_are_accepted():
    psd = np.arange(15.0).reshape(3, 5)
    by_position = sc.processRay_S(psd, psd / 10, psd / 20, 9, 8.0)
    by_keyword = sc.processRay_S(sRHOHV=psd / 20, sZDR=psd / 10, PSDH=psd)
    for a, b in zip(by_position, by_keyword):
        np.testing.assert_array_equal(a, b)


# (function, arguments, exception type, message); the arguments of each
# group fail more than one check, and the first one in order must win.
ERRORS = [
    (sc.calcVariance, (INT,), TypeError, "field must have dtype float32 or float64"),
    (sc.calcVariance, (np.zeros(5, np.int64),), TypeError, "field must have dtype float32 or float64"),
    (sc.calcVariance, (np.zeros((3, 5), np.float16),), TypeError, "field must have dtype float32 or float64"),
    (sc.calcVariance, (np.zeros((3, 5), np.complex64),), TypeError, "field must have dtype float32 or float64"),
    (sc.calcVariance, (SWAPPED,), TypeError, "field must have dtype float32 or float64"),
    (sc.calcVariance, (np.zeros(5),), ValueError, "field must have 2 dimensions"),
    (sc.calcVariance, (np.zeros((1, 2, 3), np.float32),), ValueError, "field must have 2 dimensions"),
    (sc.db_to_linear_2d, (INT,), TypeError, "arr must have dtype float32 or float64"),
    (sc.db_to_linear_2d, (np.zeros(5),), ValueError, "arr must have 2 dimensions"),
    (sc._membership, (np.zeros(5, np.int64), 5, 0), TypeError, "x must have dtype float32 or float64"),
    (sc._membership, (np.zeros(5), 5, 0), ValueError, "x must have 2 dimensions"),
    (sc._membership, (SWAPPED, 0, 0), TypeError, "x must have dtype float32 or float64"),
    (sc._membershipFnLine, (np.zeros((2, 2, 2), np.int64), None, 1.0, 1), TypeError,
     "x must have dtype float32 or float64"),
    (sc._membershipFnLine, (SWAPPED, 0.0, 1.0, 1), TypeError, "x must have dtype float32 or float64"),
    (sc._membershipFnLine, (np.zeros((2, 2, 2)), None, 1.0, 1), RuntimeError, cast_error(None)),
    (sc._membershipFnLine, (np.zeros((2, 2, 2)), None, "2", 1), RuntimeError, cast_error("2")),
    (sc._membershipFnLine, (np.zeros((2, 2, 2)), 0.0, 1.0, 1), ValueError, "x must have 1 or 2 dimensions"),
    (sc._membershipFnLine, (np.zeros((), np.float32), 0.0, 1.0, 1), ValueError, "x must have 1 or 2 dimensions"),
    (sc.calcAggregation, (INT, F32, F32, F32, F32, None), TypeError, "sZDR must have dtype float32 or float64"),
    (sc.calcAggregation, (V64, F32, F32, F32, F32, None), ValueError, "sZDR must have 2 dimensions"),
    (sc.calcAggregation, (F64, F32, V64, V64, V64, None), TypeError, "sRHOHV has an unsupported dtype"),
    (sc.calcAggregation, (F64, V64, F32, V64, V64, None), ValueError, "sRHOHV must have 2 dimensions"),
    (sc.calcAggregation, (F64, F64, F32, V64, V64, None), TypeError, "sZDRv has an unsupported dtype"),
    (sc.calcAggregation, (F64, F64, V64, F32, V64, None), ValueError, "sZDRv must have 2 dimensions"),
    (sc.calcAggregation, (F64, F64, F64, F32, V64, None), TypeError, "sRHOHVv has an unsupported dtype"),
    (sc.calcAggregation, (F64, F64, F64, V64, F32, None), ValueError, "sRHOHVv must have 2 dimensions"),
    (sc.calcAggregation, (F32, F32, F32, F32, F64, None), TypeError, "PSDH has an unsupported dtype"),
    (sc.calcAggregation, (F64, F64, F64, F64, V64, None), ValueError, "PSDH must have 2 dimensions"),
    (sc.calcAggregation, (F64, F64, F64, F64, NARROW, None), RuntimeError, cast_error(None)),
    (sc.calcAggregation, (F64, F64, F64, F64, NARROW, 8.0), ValueError, "all input arrays must have the same shape"),
    (sc.calcAggregation, (F64, NARROW.T.copy(), F64, F64, F64), ValueError,
     "all input arrays must have the same shape"),
    (sc.processRay_S, (INT, F64, F64), TypeError, "PSDH must have dtype float32 or float64"),
    (sc.processRay_S, (V64, F64, F64), ValueError, "PSDH must have 2 dimensions"),
    (sc.processRay_S, (F32, F64, F64), TypeError, "sZDR has an unsupported dtype"),
    (sc.processRay_S, (F64, F32, F32), TypeError, "sZDR has an unsupported dtype"),
    (sc.processRay_S, (F64, V64, V64), ValueError, "sZDR must have 2 dimensions"),
    (sc.processRay_S, (F64, F64, F32), TypeError, "sRHOHV has an unsupported dtype"),
    (sc.processRay_S, (F64, F64, V64), ValueError, "sRHOHV must have 2 dimensions"),
    (sc.processRay_S, (F64, F64, NARROW, 9, "strong"), RuntimeError, cast_error("strong")),
    (sc.processRay_S, (F64, F64, NARROW), ValueError, "all input arrays must have the same shape"),
    (sc.processRay_M, (INT, F64, V64, 10.0, False), TypeError, "PSDHFdb must have dtype float32 or float64"),
    (sc.processRay_M, (V64, F64, V64, 10.0, False), ValueError, "PSDHFdb must have 2 dimensions"),
    (sc.processRay_M, (F64, F32, V64, None, False), TypeError, "PSDHdb has an unsupported dtype"),
    (sc.processRay_M, (F64, V64, V64, None, False), ValueError, "PSDHdb must have 2 dimensions"),
    (sc.processRay_M, (F64, F64, np.zeros(3, np.float32), None, False), TypeError,
     "vLagCorrelation has an unsupported dtype"),
    (sc.processRay_M, (F64, F64, F64, None, False), ValueError, "vLagCorrelation must have 1 dimensions"),
    (sc.processRay_M, (F64, NARROW, np.zeros(2), None, False), RuntimeError, cast_error(None)),
    (sc.processRay_M, (F64, NARROW, np.zeros(2), 10.0, False), ValueError,
     "all input arrays must have the same shape"),
    (sc.processRay_M, (F64, F64, np.zeros(2), 10.0, False), ValueError,
     "vLagCorrelation length must equal the number of spectrum rows"),
]


@pytest.mark.parametrize("fn, args, error, message", ERRORS)
def test_errors_in_order(fn, args, error, message):
    with pytest.raises(error, match=exact(message)):
        fn(*args)


@pytest.mark.parametrize("value", [None, "8.0", [8.0], object()])
def test_cast_error_text_of_object_arguments(value):
    with pytest.raises(RuntimeError, match=exact(cast_error(value))):
        sc.calcAggregation(F32, F32, F32, F32, F32, value)
    with pytest.raises(RuntimeError, match=exact(cast_error(value))):
        sc.processRay_M(F32, F32, np.zeros(3, np.float32), value, True)


@pytest.mark.parametrize("call", [
    lambda: sc.calcVariance([[1.0, 2.0]]),
    lambda: sc.calcVariance(F64, 9.0),
    lambda: sc.calcVariance(F64, 2 ** 63),
    lambda: sc.calcVariance(F64, bogus=1),
    lambda: sc._membership(F64, 0),
    lambda: sc._membership(F64, np.float64(0), 0),
    lambda: sc.processRay_M(F64, F64, V64, 10.0, [True]),
    lambda: sc.processRay_M(F64, F64, V64, 10.0, "yes"),
    lambda: sc.processRay_S(F64.tolist(), F64, F64),
])
def test_arguments_the_binding_layer_refuses(call):
    with pytest.raises(TypeError, match="incompatible function arguments"):
        call()


def test_integer_and_numpy_scalars_are_accepted():
    for pts in (np.int32(3), True, 3):
        sc.calcVariance(F64, pts)
    for flip in (None, 0, 1.5, np.bool_(True)):
        sc.processRay_M(F64, F64, V64, 10.0, flip)


ZERO_STRIDE_CASES = [
    (lambda b: sc.calcVariance(b), "field"),
    (lambda b: sc.db_to_linear_2d(b), "arr"),
    (lambda b: sc._membership(b, 0, 0), "x"),
    (lambda b: sc._membershipFnLine(b, 0.0, 1.0, 1), "x"),
    (lambda b: sc._membershipFnLine(b[0], 0.0, 1.0, 1), "x"),
    (lambda b: sc.calcAggregation(F64, F64, F64, F64, b), "PSDH"),
    (lambda b: sc.processRay_S(F64, F64, b), "sRHOHV"),
    (lambda b: sc.processRay_M(F64, b, V64, 10.0, False), "PSDHdb"),
]


@pytest.mark.parametrize("call, name", ZERO_STRIDE_CASES)
def test_broadcast_inputs_are_refused(call, name):
    broadcast = np.broadcast_to(np.float64(1.0), (3, 5))
    with pytest.raises(ValueError, match=exact(name + " must not have a zero stride")):
        call(broadcast)


def test_zero_stride_on_a_length_one_axis_is_fine():
    row = np.broadcast_to(np.arange(5.0), (1, 5))
    np.testing.assert_array_equal(sc.db_to_linear_2d(row), sc.db_to_linear_2d(row.copy()))


def test_packed_record_fields_are_refused():
    record = np.zeros((3, 4), dtype=[("flag", "i1"), ("value", "f8")])
    with pytest.raises(ValueError, match=exact("field must have strides that are multiples of its element size")):
        sc.calcVariance(record["value"])
    vlag = np.zeros(3, dtype=[("flag", "i1"), ("value", "f8")])["value"]
    with pytest.raises(ValueError,
                       match=exact("vLagCorrelation must have strides that are multiples of its element size")):
        sc.processRay_M(F64, F64, vlag, 10.0, False)


@pytest.mark.parametrize("dtype", [np.float32, np.float64])
def test_results_are_new_c_ordered_writable_arrays_owned_by_a_capsule(dtype):
    x = np.linspace(-2, 2, 40, dtype=dtype).reshape(8, 5)[:, ::2]
    v = np.zeros(8, dtype)
    results = [sc.calcVariance(x), sc._membershipFnLine(x, 0.0, 1.0, 1), sc._membershipFnLine(x[0], 0.0, 1.0, 1),
               sc._membership(x, 0, 0), sc.db_to_linear_2d(x), *sc.calcAggregation(x, x, x, x, x),
               *sc.processRay_S(x, x, x), *sc.processRay_M(x, x, v, 10.0, False)]
    for result in results:
        assert result.flags.c_contiguous and result.flags.writeable
        assert type(result.base).__name__ == "PyCapsule"
        assert not np.shares_memory(result, x)
    assert sc.db_to_linear_2d(x).dtype == np.float64
    assert all(r.dtype == dtype for i, r in enumerate(results) if i != 4)


@pytest.mark.parametrize("shape", [(0, 5), (4, 0), (0, 0)])
@pytest.mark.parametrize("dtype", [np.float32, np.float64])
def test_empty_inputs_give_empty_results(shape, dtype):
    x = np.zeros(shape, dtype)
    for result in [sc.calcVariance(x), sc._membership(x, 1, 3), sc._membershipFnLine(x, 0.0, 1.0, 1),
                   *sc.calcAggregation(x, x, x, x, x), *sc.processRay_S(x, x, x)]:
        assert result.shape == shape and result.dtype == dtype
    assert sc.db_to_linear_2d(x).shape == shape and sc.db_to_linear_2d(x).dtype == np.float64
    with pytest.raises(IndexError, match=exact("membership class or field index is out of range")):
        sc._membership(x, 2, 0)
