"""Fuzz tests of the polarimetric spectra module _polSpectra."""

import operator

import numpy as np
from hypothesis import given, strategies as st

from qorm import _polSpectra

from .arrays import ndarrays
from .contract import assert_new_array, call_and_check, errors
from .profiles import fuzz_settings
from .scalars import scalars

OMITTED = object()  # leave the argument to its default
INF = float("inf")

LAYOUT_ERRORS = [r"\w+ must not have a zero stride$", r"\w+ must have strides that are multiples of its element size$"]
LENGTH_ERRORS = [
    r"M must be positive$",
    r"NFT must be positive$",
    r"VH, VV, and w must have length M$",
]
VALUE_ERRORS = [
    r"round\(M \* r\) must be between zero and M$",
    r"nBootstraps must be a positive integer, zero, or positive infinity$",
]
# NumPy's refusals of a result shape that no row validated (no range gates).
NUMPY_SHAPE_ERRORS = [
    r"negative dimensions are not allowed$",
    r"array is too big; `arr.size \* arr.dtype.itemsize` is larger than the maximum possible size\.$",
]

# Above these, window and result storage is refused outright (no machine has
# the 2**47 bytes); between them and 2**44 a call could really allocate and
# zero tens of GiB, which a fuzz run must not try.
_LARGEST_SAFE_BINS = 512
_LARGEST_SAFE_BOOTSTRAPS = 64
_IMPOSSIBLE = 2.0**44


def array_errors(arrays):
    """Messages of the C-order checks of (name, dtype, ndim) arrays."""
    return dict(
        TypeError=[rf"{name} must have dtype {dtype}$" for name, dtype, _ in arrays],
        ValueError=[rf"{name} must (have {ndim} dimensions|be C-contiguous)$" for name, _, ndim in arrays]
        + LAYOUT_ERRORS,
    )


def table(arrays, native):
    allowed = errors(**array_errors(arrays))
    allowed[ValueError] += native
    return allowed


def magnitude(value):
    try:
        return abs(float(value))
    except (TypeError, ValueError, OverflowError):
        return 0.0


def bounded(wanted, largest, exact):
    """Scalars that never ask for storage a machine might really provide;
    only valid ones when the call is meant to get past its checks."""
    if exact:
        return wanted
    return scalars(wanted).filter(lambda v: not largest < magnitude(v) < _IMPOSSIBLE)


def bin_counts(exact):
    if exact:
        return st.integers(1, 70)
    return bounded(st.one_of(st.integers(-2, 70), st.sampled_from([256, 2**44, 2**62, 2**63 - 1])),
                   _LARGEST_SAFE_BINS, exact)


def bootstrap_counts(exact):
    if exact:
        return st.one_of(st.sampled_from([0.0, INF]), st.integers(1, 4))
    wanted = st.one_of(st.sampled_from([0.0, -0.0, INF, -INF, float("nan"), 0.5, 2.5, -1.0, 2.0**63, 2.0**50]),
                       st.integers(1, 6))
    return bounded(wanted, _LARGEST_SAFE_BOOTSTRAPS, exact)


def extension_fractions(exact):
    if exact:
        return st.floats(0.0, 1.0)
    return scalars(st.one_of(st.floats(-0.5, 1.5), st.sampled_from([0.0, 0.5, 1.0, 1.25, float("nan")])))


def counts(value, exact):
    """An integer argument that must equal value: exactly so, or near it."""
    if exact:
        return st.just(value)
    return scalars(st.one_of(st.just(value), st.integers(-1, value + 1)))


def iq_samples():
    return st.complex_numbers(width=64, allow_nan=True, allow_infinity=True)


def tapers():
    """Taper values: all of them within [0, 1] (an RMS that allows every
    extension), or anything, NaN and infinities included."""
    return st.sampled_from([st.floats(0.0, 1.0), st.floats(allow_nan=True, allow_infinity=True)])


def as_int(value):
    """The binding layer's integer conversion of a value it accepted."""
    try:
        return operator.index(value)
    except TypeError:
        return int(value)


def is_deterministic(B):
    """B selects every window once, in order (0 or +infinity)."""
    b = float(B)
    return b == 0.0 or b == INF


def assert_powers(*spectra):
    for spectrum in spectra:
        assert not np.any(spectrum < 0), "a power spectrum has negative bins"


def assert_same(first, second):
    for a, b in zip(first, second):
        np.testing.assert_array_equal(a, b)


@st.composite
def channel_pair(draw, names, ndim, exact):
    """H and V samples whose shapes mostly agree and a taper of one value per pulse, mostly."""
    h_name, v_name, taper_name = names
    h = draw(ndarrays(dtype=np.complex64, ndim=ndim, elements=iq_samples(), exact=exact))
    v = draw(ndarrays(dtype=np.complex64, shape=h.shape, elements=iq_samples(), exact=exact))
    pulses = h.shape[-1] if h.ndim >= 1 else 4
    taper = draw(ndarrays(dtype=np.float64, shape=(pulses,), elements=draw(tapers()), exact=exact))
    return {h_name: h, v_name: v, taper_name: taper}


def spectra_arguments(data, ndim):
    """Arguments of the spectra functions: samples of 1 or 2 dimensions, a
    taper, and the counts and fractions around them (NK only for 2)."""
    exact = data.draw(st.booleans())
    args = data.draw(channel_pair(("VH", "VV", "w"), ndim, exact))
    h = args["VH"]
    if ndim == 2:
        gates, pulses = h.shape if h.ndim == 2 else (3, 4)
        args["NK"] = data.draw(counts(gates, exact))
    else:
        pulses = h.shape[0] if h.ndim == 1 else 4
    args["M"] = data.draw(counts(pulses, exact))
    args["NFT"] = data.draw(bin_counts(exact))
    args["B"] = data.draw(bootstrap_counts(exact))
    args["r"] = data.draw(extension_fractions(exact))
    return args


def assert_spectra(result, shape):
    assert type(result) is tuple and len(result) == 3
    for spectrum, dtype in zip(result, (np.float64, np.float64, np.complex128)):
        assert_new_array(spectrum, dtype, shape)
    assert_powers(*result[:2])


SINGLE_ERRORS = table([("VH", "complex64", 1), ("VV", "complex64", 1), ("w", "float64", 1)],
                      LENGTH_ERRORS + VALUE_ERRORS)


@fuzz_settings
@given(data=st.data())
def test_compute_single_spectrum(data):
    args = spectra_arguments(data, 1)

    def check(result):
        assert_spectra(result, (as_int(args["NFT"]),))
        if is_deterministic(args["B"]):
            # Both deterministic counts use every window once, in order.
            other = dict(args, B=INF if float(args["B"]) == 0.0 else 0.0)
            assert_same(result, _polSpectra._computeSingleSpectrum(**other))

    call_and_check(_polSpectra._computeSingleSpectrum, args, SINGLE_ERRORS, check)


MULTIPLE_ERRORS = table(
    [("VH", "complex64", 2), ("VV", "complex64", 2), ("w", "float64", 1)],
    [r"VH and VV must have shape \(NK, M\)$", r"w must have length M$"] + LENGTH_ERRORS + VALUE_ERRORS
    + NUMPY_SHAPE_ERRORS,
)


@fuzz_settings
@given(data=st.data())
def test_compute_multiple_spectra(data):
    args = spectra_arguments(data, 2)

    def check(result):
        shape = (as_int(args["NK"]), as_int(args["NFT"]))
        assert_spectra(result, shape)
        sHH, sVV, sHV = result
        if is_deterministic(args["B"]):
            # Each row is the spectrum of its range gate alone, whichever
            # pool thread computed it.
            for i in {0, shape[0] - 1} if shape[0] else ():
                row = dict(args, VH=np.ascontiguousarray(args["VH"][i]), VV=np.ascontiguousarray(args["VV"][i]))
                del row["NK"]
                single = _polSpectra._computeSingleSpectrum(**row)
                assert_same((sHH[i], sVV[i], sHV[i]), single)

    call_and_check(_polSpectra._computeMultipleSpectra, args, MULTIPLE_ERRORS, check)


PROCESS_RAY_ERRORS = table(
    [("iqh", "complex64", 2), ("iqv", "complex64", 2), ("window", "float64", 1)],
    [r"iqh and iqv must have equal shapes$", r"K must be positive$", r"window must have one value per IQ pulse$"]
    + VALUE_ERRORS + NUMPY_SHAPE_ERRORS,
)


@fuzz_settings
@given(data=st.data())
def test_process_ray(data):
    exact = data.draw(st.booleans())
    args = data.draw(channel_pair(("iqh", "iqv", "window"), 2, exact))
    gates = args["iqh"].shape[0] if args["iqh"].ndim == 2 else 3
    args["nBootstraps"] = data.draw(bootstrap_counts(exact))
    gate_counts = st.integers(1, gates + 2) if exact else scalars(st.integers(-1, gates + 2))
    K = data.draw(st.one_of(st.just(OMITTED), gate_counts))
    NFT = data.draw(st.one_of(st.just(OMITTED), bin_counts(exact)))
    if K is not OMITTED:
        args["K"] = K
    if NFT is not OMITTED:
        args["NFT"] = NFT

    def check(result):
        assert type(result) is tuple and len(result) == 4
        gates, pulses = args["iqh"].shape
        k = 1 if K is OMITTED else as_int(K)
        nft = 1 if NFT is OMITTED else as_int(NFT)
        shape = (gates // k, pulses if nft <= 1 else nft)
        for field in result:
            assert_new_array(field, np.float64, shape)
        rho = result[3]
        assert not np.any(rho < 0), "a corrected correlation is negative"
        if is_deterministic(args["nBootstraps"]):
            assert_same(result, _polSpectra.processRay_S(**args))

    call_and_check(_polSpectra.processRay_S, args, PROCESS_RAY_ERRORS, check)

