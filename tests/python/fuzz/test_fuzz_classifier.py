"""Fuzz tests of the scatterer classification module _scatterClassifier.

Every function reads its arrays in place through their strides, so besides
the dtypes and shapes of its results each call is held to the same results,
element for element, as the call on C-ordered copies of its arrays; the
element-wise functions are also compared with independent NumPy
computations."""

import numpy as np
import pytest
from hypothesis import given, settings, strategies as st

from qorm import _scatterClassifier as sc
from scatter_classifier_reference import db_to_linear, membership

from .arrays import LAYOUTS, laid_out, ndarrays
from .contract import CAST_ERROR, assert_new_array, call_and_check, errors
from .profiles import PROFILES, fuzz_settings
from .scalars import limit_integers, scalars

# A NumPy complex scalar is a valid float argument; its conversion warns.
pytestmark = pytest.mark.filterwarnings("ignore::numpy.exceptions.ComplexWarning")

# Seven functions share this file: fewer examples each in the normal run, so
# that the file takes as long as the others; the long run keeps its count.
_NORMAL_RUN = fuzz_settings.max_examples == settings.get_profile(PROFILES["ci"]).max_examples
classifier_settings = settings(fuzz_settings, max_examples=60) if _NORMAL_RUN else fuzz_settings

OMITTED = object()  # leave the argument to its default
FLOAT_TYPES = (np.float32, np.float64)

# Layouts that every function of the module reads (in place or through an
# aligned copy); broadcast views and record fields are refused.
READABLE_LAYOUTS = tuple(layout for layout in LAYOUTS if layout not in ("broadcast", "field"))

SHAPE_ERROR = r"all input arrays must have the same shape$"


def layout_errors(name):
    return [rf"{name} must not have a zero stride$", rf"{name} must have strides that are multiples of its element size$"]


def array_errors(dispatched, further=(), dims=None):
    """The argument messages of a dispatched array and the arrays checked
    against its element type; dims maps a name to its required dimensions."""
    dims = dims or {}
    table = errors(
        TypeError=[rf"{dispatched} must have dtype float32 or float64$"]
        + [rf"{name} has an unsupported dtype$" for name in further],
        ValueError=[rf"{name} must have {dims.get(name, 2)} dimensions$" for name in (dispatched, *further)],
    )
    for name in (dispatched, *further):
        table[ValueError] += layout_errors(name)
    return table


def with_scalar_cast(table):
    table.setdefault(RuntimeError, []).append(CAST_ERROR)
    return table


def db_values():
    """Spectral values in dB, NaN and infinities included; exact in float32."""
    return st.one_of(st.floats(-150, 80, width=32), st.sampled_from([np.nan, np.inf, -np.inf, 0.0]))


def ratio_values():
    """Values around the abscissas of the membership shapes."""
    return st.one_of(st.floats(-25, 25, width=32), st.floats(0, 1, width=32), db_values())


@st.composite
def float_arrays(draw, dtype, shape, exact, elements):
    """An array of dtype and shape in a layout the module reads when exact,
    anything most of the time otherwise."""
    if exact:
        layout = draw(st.sampled_from(READABLE_LAYOUTS))
        return draw(laid_out(np.dtype(dtype), tuple(shape), layout, elements))
    return draw(ndarrays(dtype=dtype, shape=shape, elements=elements))


@st.composite
def spectrum_shapes(draw):
    return (draw(st.sampled_from([0, 1, 2, 3, 7, 16])), draw(st.sampled_from([0, 1, 2, 5, 9, 17, 64])))


@st.composite
def spectra(draw, names, exact):
    """Arrays named `names` of one dtype and (mostly) one shape."""
    dtype = draw(st.sampled_from(FLOAT_TYPES))
    shape = draw(spectrum_shapes())
    return {name: draw(float_arrays(dtype, shape, exact, ratio_values())) for name in names}


def c_ordered(args):
    """The arguments with every array replaced by a fresh C-ordered copy."""
    return {name: np.array(value, order="C", copy=True) if isinstance(value, np.ndarray) else value
            for name, value in args.items()}


def assert_same_values(actual, expected):
    assert actual.dtype == expected.dtype and actual.shape == expected.shape
    np.testing.assert_array_equal(actual, expected)


def assert_as_for_c_ordered_copies(function, args, result):
    expected = function(**c_ordered(args))
    if isinstance(result, tuple):
        assert isinstance(expected, tuple) and len(expected) == len(result)
        for a, e in zip(result, expected):
            assert_same_values(a, e)
    else:
        assert_same_values(result, expected)


def assert_result_tuple(function, args, result, count, dtype, shape):
    """count fresh arrays, the same as for C-ordered copies of the arrays."""
    assert type(result) is tuple and len(result) == count
    for array in result:
        assert_new_array(array, dtype, shape)
    assert_as_for_c_ordered_copies(function, args, result)


def pass_unless_omitted(args, name, value):
    if value is not OMITTED:
        args[name] = value


def plain_number(value):
    return type(value) in (int, float)


def small_int(value):
    return type(value) is int and abs(value) <= 2**20


def window_lengths():
    return st.one_of(st.integers(-2, 20), limit_integers())


@classifier_settings
@given(data=st.data())
def test_calc_variance(data):
    args = data.draw(spectra(("field",), exact=data.draw(st.booleans())))
    pass_unless_omitted(args, "pts", data.draw(st.one_of(st.just(OMITTED), scalars(window_lengths()))))

    def check(result):
        field = args["field"]
        assert_new_array(result, field.dtype, field.shape)
        assert_as_for_c_ordered_copies(sc.calcVariance, args, result)

    call_and_check(sc.calcVariance, args, array_errors("field"), check)


@classifier_settings
@given(data=st.data())
def test_db_to_linear_2d(data):
    args = data.draw(spectra(("arr",), exact=data.draw(st.booleans())))

    def check(result):
        arr = args["arr"]
        assert_new_array(result, np.float64, arr.shape)
        assert_same_values(result, db_to_linear(arr))

    call_and_check(sc.db_to_linear_2d, args, array_errors("arr"), check)


MEMBERSHIP_ERRORS = array_errors("x")
MEMBERSHIP_ERRORS[IndexError] = [r"membership class or field index is out of range$"]


@classifier_settings
@given(data=st.data())
def test_membership(data):
    args = data.draw(spectra(("x",), exact=data.draw(st.booleans())))
    args |= {
        "scattererClass": data.draw(scalars(st.integers(-1, 2))),
        "field": data.draw(scalars(st.integers(-1, 4))),
    }

    def check(result):
        x, cls, field = args["x"], args["scattererClass"], args["field"]
        assert_new_array(result, x.dtype, x.shape)
        if small_int(cls) and small_int(field):
            assert_same_values(result, membership(np.array(x), cls, field))

    call_and_check(sc._membership, args, MEMBERSHIP_ERRORS, check)


FN_LINE_ERRORS = with_scalar_cast(errors(
    TypeError=[r"x must have dtype float32 or float64$"],
    ValueError=[r"x must have 1 or 2 dimensions$"] + layout_errors("x"),
))


def line_ramp(x, x1, x2, sign):
    """(x - x1) * (1 / (x2 - x1) * sign) + offset in x's precision."""
    t = x.dtype.type
    with np.errstate(all="ignore"):
        x1, x2 = t(float(x1)), t(float(x2))
        slope = (t(1) / (x2 - x1)) * t(sign)
        return (x - x1) * slope + (t(0) if sign > 0 else t(1))


@classifier_settings
@given(data=st.data())
def test_membership_fn_line(data):
    exact = data.draw(st.booleans())
    dtype = data.draw(st.sampled_from(FLOAT_TYPES))
    shape = data.draw(st.one_of(spectrum_shapes(), st.integers(0, 70).map(lambda n: (n,))))
    ends = st.one_of(st.floats(-10, 10), st.integers(-3, 3), st.sampled_from([np.nan, np.inf]))
    args = {
        "x": data.draw(float_arrays(dtype, shape, exact, ratio_values())),
        "x1": data.draw(scalars(ends)),
        "x2": data.draw(scalars(ends)),
        "sign": data.draw(scalars(st.integers(-2, 2))),
    }

    def check(result):
        x, x1, x2, sign = args["x"], args["x1"], args["x2"], args["sign"]
        assert_new_array(result, x.dtype, x.shape)
        if plain_number(x1) and plain_number(x2) and small_int(sign):
            assert_same_values(result, line_ramp(np.array(x), x1, x2, sign))
        else:
            assert_as_for_c_ordered_copies(sc._membershipFnLine, args, result)

    call_and_check(sc._membershipFnLine, args, FN_LINE_ERRORS, check)


def filter_strengths():
    return st.one_of(st.floats(-4, 16), st.integers(0, 9), st.sampled_from([np.nan, np.inf, 0.0]))


AGGREGATION_INPUTS = ("sZDR", "sRHOHV", "sZDRv", "sRHOHVv", "PSDH")
AGGREGATION_ERRORS = with_scalar_cast(array_errors("sZDR", AGGREGATION_INPUTS[1:]))
AGGREGATION_ERRORS[ValueError].append(SHAPE_ERROR)


@classifier_settings
@given(data=st.data())
def test_calc_aggregation(data):
    args = data.draw(spectra(AGGREGATION_INPUTS, exact=data.draw(st.booleans())))
    pass_unless_omitted(args, "filterStrength", data.draw(st.one_of(st.just(OMITTED), scalars(filter_strengths()))))

    def check(result):
        assert_result_tuple(sc.calcAggregation, args, result, 3, args["sZDR"].dtype, args["sZDR"].shape)

    call_and_check(sc.calcAggregation, args, AGGREGATION_ERRORS, check)


PROCESS_RAY_S_ERRORS = with_scalar_cast(array_errors("PSDH", ("sZDR", "sRHOHV")))
PROCESS_RAY_S_ERRORS[ValueError].append(SHAPE_ERROR)


@classifier_settings
@given(data=st.data())
def test_process_ray_s(data):
    args = data.draw(spectra(("PSDH", "sZDR", "sRHOHV"), exact=data.draw(st.booleans())))
    pts = data.draw(st.one_of(st.just(OMITTED), scalars(window_lengths())))
    strength = data.draw(st.one_of(st.just(OMITTED), scalars(filter_strengths())))
    pass_unless_omitted(args, "pts", pts)
    pass_unless_omitted(args, "filterStrength", strength)

    def check(result):
        assert_result_tuple(sc.processRay_S, args, result, 5, args["PSDH"].dtype, args["PSDH"].shape)
        # The same as the variances and the aggregation called one by one.
        window = {} if pts is OMITTED else {"pts": pts}
        variances = (sc.calcVariance(args["sZDR"], **window), sc.calcVariance(args["sRHOHV"], **window))
        aggregation = sc.calcAggregation(args["sZDR"], args["sRHOHV"], *variances, args["PSDH"],
                                         **({} if strength is OMITTED else {"filterStrength": strength}))
        for a, e in zip(result, variances + aggregation):
            assert_same_values(a, e)

    call_and_check(sc.processRay_S, args, PROCESS_RAY_S_ERRORS, check)


PROCESS_RAY_M_ERRORS = with_scalar_cast(
    array_errors("PSDHFdb", ("PSDHdb", "vLagCorrelation"), dims={"vLagCorrelation": 1}))
PROCESS_RAY_M_ERRORS[ValueError] += [SHAPE_ERROR, r"vLagCorrelation length must equal the number of spectrum rows$"]


def nyquist_velocities():
    return st.one_of(st.floats(-40, 40, width=32), st.sampled_from([0.0, 10.0, np.nan, np.inf]))


def flip_flags():
    return st.one_of(st.booleans(), st.none(), st.sampled_from([0, 1, 2.5, np.float32(0), np.bool_(True), "x", [1]]))


@classifier_settings
@given(data=st.data())
def test_process_ray_m(data):
    exact = data.draw(st.booleans())
    args = data.draw(spectra(("PSDHFdb", "PSDHdb"), exact))
    first = args["PSDHFdb"]
    rows = first.shape[0] if first.ndim >= 1 else 3
    velocities = st.one_of(st.floats(-40, 40, width=32), st.just(np.nan))
    args["vLagCorrelation"] = data.draw(float_arrays(first.dtype.type if first.dtype in FLOAT_TYPES else np.float64,
                                                     (rows,), exact, velocities))
    args["va"] = data.draw(scalars(nyquist_velocities()))
    args["flipVel"] = data.draw(flip_flags())

    def check(result):
        spectrum = args["PSDHFdb"]
        assert_result_tuple(sc.processRay_M, args, result, 2, spectrum.dtype, spectrum.shape[:1])

    call_and_check(sc.processRay_M, args, PROCESS_RAY_M_ERRORS, check)
