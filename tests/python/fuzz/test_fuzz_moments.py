"""Fuzz tests of the lag-product modules _lagCorrelation and _standard."""

import numpy as np
from hypothesis import given, strategies as st

from qorm import _lagCorrelation, _standard

from .arrays import ndarrays
from .contract import assert_new_array, call_and_check, errors
from .profiles import fuzz_settings
from .scalars import INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN, limit_integers, scalars

OMITTED = object()  # leave the argument to its default

SHAPE_ERRORS = [r"Two array shapes not equal\.$", r"IQ matrices must contain at least one time sample$"]


def argument_errors(names, dtype_messages):
    """The messages of the argument checks of arrays checked in C order."""
    return dict(
        TypeError=[rf"{name} must have dtype {dtype}$" for name, dtype in zip(names, dtype_messages)],
        ValueError=[rf"{name} must (have \d dimensions|be C-contiguous)$" for name in names],
    )


def lag_product_terms(x1, x2, lag):
    """Real and imaginary parts of X1[i, j + lag] * conj(X2[i, j]) over the
    overlapping samples, in double."""
    n = x1.shape[1]
    if lag >= 0:
        a, b = x1[:, lag:], x2[:, : max(n - lag, 0)]
    else:
        a, b = x1[:, : max(n + lag, 0)], x2[:, -lag:]
    a, b = a.astype(np.complex128), b.astype(np.complex128)
    with np.errstate(invalid="ignore"):  # inf * 0 and inf - inf are part of the contract
        re = a.real * b.real + a.imag * b.imag
        im = a.imag * b.real - a.real * b.imag
    return re, im


def assert_lag_products(result, x1, x2, lag):
    n = x1.shape[1]
    for part, terms in zip((result.real, result.imag), lag_product_terms(x1, x2, lag)):
        with np.errstate(invalid="ignore"):
            expected = terms.sum(axis=1) / n
        scale = np.abs(terms).sum(axis=1) / n
        finite = np.isfinite(expected)
        np.testing.assert_array_equal(np.isfinite(part), finite)
        np.testing.assert_array_equal(part[~finite], expected[~finite])
        assert np.all(np.abs(part[finite] - expected[finite]) <= 1e-12 * scale[finite])


def plain_integer(value):
    return isinstance(value, (int, np.integer)) and not isinstance(value, np.ndarray)


def iq_samples():
    return st.complex_numbers(width=64, allow_nan=True, allow_infinity=True)


@st.composite
def iq_pairs(draw, first, second, exact):
    """Two IQ arrays whose shapes mostly agree."""
    x1 = draw(ndarrays(dtype=np.complex64, ndim=2, elements=iq_samples(), exact=exact))
    x2 = draw(ndarrays(dtype=np.complex64, shape=x1.shape, elements=iq_samples(), exact=exact))
    return {first: x1, second: x2}


def lag_values(pulses):
    return st.one_of(st.integers(-pulses - 2, pulses + 2), limit_integers())


COMPUTE_RAY_M_ERRORS = errors(**argument_errors(["X1", "X2"], ["complex64", "complex64"]))
COMPUTE_RAY_M_ERRORS[ValueError] += SHAPE_ERRORS


@fuzz_settings
@given(data=st.data())
def test_compute_ray_m(data):
    args = data.draw(iq_pairs("X1", "X2", exact=data.draw(st.booleans())))
    pulses = args["X1"].shape[1] if args["X1"].ndim == 2 else 4
    lag = data.draw(st.one_of(st.just(OMITTED), scalars(lag_values(pulses))))
    if lag is not OMITTED:
        args["lag"] = lag

    def check(result):
        x1, x2 = args["X1"], args["X2"]
        assert_new_array(result, np.complex128, (x1.shape[0],))
        if lag is OMITTED or plain_integer(lag):
            assert_lag_products(result, x1, x2, 0 if lag is OMITTED else int(lag))

    call_and_check(_lagCorrelation.computeRay_M, args, COMPUTE_RAY_M_ERRORS, check)


def pulse_windows(pulses):
    """Window ends near the valid range, sometimes at the int64 limits."""
    return st.one_of(st.integers(-2, pulses + 2), st.sampled_from([INT64_MIN, INT64_MAX, INT32_MIN, INT32_MAX]))


@st.composite
def lag_arguments(draw, pulses, exact):
    """None, the default, int32 arrays of lags, or anything else."""
    lags = st.one_of(st.integers(-pulses - 2, pulses + 2), st.sampled_from([INT32_MIN, INT32_MAX]))
    lag_arrays = ndarrays(dtype=np.int32, ndim=1, elements=lags, exact=exact)
    if exact:
        return draw(st.one_of(st.just(OMITTED), st.none(), lag_arrays))
    return draw(st.one_of(
        st.just(OMITTED),
        st.none(),
        lag_arrays,
        st.lists(st.one_of(lags, limit_integers()), max_size=3),
        scalars(lags),
    ))


def process_rays_errors(lags):
    table = errors(
        **argument_errors(["iqh", "iqv", "pulseBoundaries", "lags"],
                          ["complex64", "complex64", "int64", "int32"]),
        IndexError=[r"pulse boundary is outside the IQ matrix$"],
    )
    table[ValueError] += SHAPE_ERRORS + [
        r"pulseBoundaries must have at least two columns$",
        r"lags must have 1 dimensions$",
        r"array is too big",
    ]
    if lags is not OMITTED and lags is not None and not isinstance(lags, np.ndarray):
        # Anything else goes through NumPy's array conversion, whose own
        # errors are raised unchanged.
        for kind in (ValueError, TypeError, OverflowError):
            table.setdefault(kind, []).append(r".*")
    return table


@fuzz_settings
@given(data=st.data())
def test_process_rays(data):
    exact = data.draw(st.booleans())
    args = data.draw(iq_pairs("iqh", "iqv", exact))
    pulses = args["iqh"].shape[1] if args["iqh"].ndim == 2 else 4
    rays = data.draw(st.one_of(st.integers(0, 6), st.just(40)))
    columns = data.draw(st.sampled_from([2, 3] if exact else [2, 3, 1, 0]))
    args["pulseBoundaries"] = data.draw(
        ndarrays(dtype=np.int64, shape=(rays, columns), elements=pulse_windows(pulses), exact=exact))
    lags = data.draw(lag_arguments(pulses, exact))
    if lags is not OMITTED:
        args["lags"] = lags

    def check(result):
        iqh, iqv, boundaries = args["iqh"], args["iqv"], args["pulseBoundaries"]
        lag_list = [0, 1] if lags is OMITTED or lags is None else np.asarray(lags).tolist()
        assert type(result) is tuple and len(result) == 3
        RH, RV, RX = result
        n_rays, n_ranges = boundaries.shape[0], iqh.shape[0]
        assert_new_array(RH, np.complex128, (len(lag_list), n_rays, n_ranges))
        assert_new_array(RV, np.complex128, (n_rays, n_ranges))
        assert_new_array(RX, np.complex128, (n_rays, n_ranges))
        for r, (start, stop) in enumerate(boundaries[:, :2].tolist()):
            h, v = iqh[:, start:stop], iqv[:, start:stop]
            assert_lag_products(RV[r], v, v, 0)
            assert_lag_products(RX[r], h, v, 0)
            for k, lag in enumerate(lag_list):
                assert_lag_products(RH[k, r], h, h, lag)

    call_and_check(_standard._processRays, args, process_rays_errors(lags), check)
