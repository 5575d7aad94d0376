"""Fuzz tests of module _iqSubset: the two copy kernels, which write into a
caller's array, and the subset core behind subsetIQcpp.

With exact arrays and plain integer scalars every outcome is predicted by an
independent reading of the subset rules below (result, or error type and
message); otherwise the call must fail with one of the module's errors or
return results of the documented kind. A failing kernel call leaves `result`
byte for byte as it was; a successful one writes exactly its rows, nothing
outside them."""

import operator

import numpy as np
import pytest
from hypothesis import assume, given, strategies as st

from qorm import _iqSubset

from .arrays import laid_out, ndarrays
from .contract import assert_new_array, call_and_check, errors
from .profiles import fuzz_settings
from .scalars import INT64_MAX, INT64_MIN, hostile_scalars, limit_integers, scalars

COMPLEX_DTYPES = (np.complex64, np.complex128)
IQ_DTYPE = r"iq must have dtype complex64 or complex128$"

# Layouts of a result array that the kernels write through its strides.
WRITABLE_LAYOUTS = ("C", "F", "transposed", "sliced", "reversed")


def layout_errors(*names):
    return [rf"{name} must (not have a zero stride|have strides that are multiples of its element size)$"
            for name in names]


# --- scalars ---------------------------------------------------------------

def as_int64(value):
    """The value the binding library converts an integer argument to, or None
    for anything this test does not predict (floats, objects, 0-d arrays)."""
    if isinstance(value, (bool, int, np.integer)) and not isinstance(value, np.ndarray):
        value = operator.index(value)
        return value if INT64_MIN <= value <= INT64_MAX else None
    return None


def as_bool(value):
    return bool(value) if isinstance(value, (bool, np.bool_)) else None


def mostly(wanted, rare):
    """wanted three times in four, rare otherwise."""
    return st.integers(0, 3).flatmap(lambda n: rare if n == 0 else wanted)


def int64_limits():
    return limit_integers().filter(lambda v: INT64_MIN <= v <= INT64_MAX)


def near(lo, hi):
    """Integers in [lo, hi] mostly, otherwise just outside or at the 32- and
    64-bit limits."""
    return mostly(st.integers(lo, hi), mostly(st.integers(lo - 3, hi + 3), int64_limits()))


def draw_modes(data):
    """(exact, hostile): exact arrays three times in four, hostile scalars
    once in four, so that most calls get past the argument checks."""
    return data.draw(st.integers(0, 3)) > 0, data.draw(st.integers(0, 3)) == 0


def argument(data, hostile, wanted):
    """A scalar argument: wanted values, or when hostile now and then any."""
    return data.draw(scalars(wanted) if hostile else wanted)


# Arguments that size an allocation of subsetIQcpp: K and the gate run. A
# few small values, or values so large that no allocation can succeed; never
# the band between, whose results the machine might grant and then fill.
_VAST = [2**40, 2**50, 2**62, INT64_MAX, -(2**62), INT64_MIN]


def _sizing_value_allowed(value):
    try:
        n = operator.index(value)
    except TypeError:
        return True
    return abs(n) < 2**12 or abs(n) >= 2**40


def sizing_scalars(lo, hi):
    return mostly(st.integers(lo, hi), st.sampled_from(_VAST))


def sizing_argument(data, hostile, lo, hi):
    wanted = sizing_scalars(lo, hi)
    return data.draw(scalars(wanted).filter(_sizing_value_allowed) if hostile else wanted)


def flag(data, hostile):
    return data.draw(mostly(st.booleans(), hostile_scalars()) if hostile else st.booleans())


# --- arrays ----------------------------------------------------------------

def iq_samples():
    return st.complex_numbers(width=64, allow_nan=True, allow_infinity=True)


@st.composite
def iq_arrays(draw, exact):
    dtype = draw(st.sampled_from(COMPLEX_DTYPES))
    return draw(ndarrays(dtype=dtype, ndim=2, elements=iq_samples(), exact=exact))


@st.composite
def result_arrays(draw, iq, shape, exact):
    """A result of iq's dtype and mostly the given shape; when exact, in a
    writable layout most of the time, otherwise in any."""
    if not exact or iq.dtype.kind != "c":
        return draw(ndarrays(dtype=iq.dtype if iq.dtype.kind == "c" else np.complex64, shape=shape))
    fill = st.just(complex(-7.0, 7.0))  # not among the drawn samples, so a missed write shows
    if draw(st.integers(0, 4)) == 0:
        return draw(ndarrays(dtype=iq.dtype, shape=shape, elements=fill, exact=True))
    layout = draw(st.sampled_from(WRITABLE_LAYOUTS))
    return draw(laid_out(iq.dtype, tuple(shape), layout, fill))


def index_arrays(ndim, shape, elements, exact):
    return ndarrays(dtype=np.int64, ndim=ndim, shape=shape, elements=elements, exact=exact)


def extents(arr):
    """(gates, pulses) of a 2-D array, or a stand-in for the others."""
    return arr.shape if arr.ndim == 2 else (4, 4)


# --- checks of arrays written in place --------------------------------------

def _root(arr):
    while isinstance(arr.base, np.ndarray):
        arr = arr.base
    return arr


class WrittenArray:
    """Holds what a kernel call may change: the logical elements of `result`
    and every byte of the memory it views."""

    def __init__(self, result):
        self.result = result
        self.root_bytes = _root(result).tobytes(order="A")
        self.before = result.copy()

    def unchanged(self):
        return _root(self.result).tobytes(order="A") == self.root_bytes

    def assert_wrote(self, expected):
        """The result holds `expected` and the memory around it is as it was."""
        assert self.result.tobytes() == expected.tobytes()
        self.result[...] = self.before
        assert self.unchanged(), "memory outside result was written"


def checked_call(function, args, allowed, check_result, predicted, outputs=()):
    """call_and_check, and then the error (if any) against the predicted
    outcome: None (not predicted), "ok" or an (exception type, message) pair.
    Returns the error raised, or None."""
    raised = []

    def call(**kwargs):
        try:
            return function(**kwargs)
        except Exception as error:
            raised.append(error)
            raise

    def check(result):
        assert predicted in (None, "ok"), f"returned, expected {predicted}"
        check_result(result)

    call_and_check(call, args, allowed, check, outputs)
    if raised and predicted is not None:
        assert predicted != "ok", f"unexpected {type(raised[0]).__name__}: {raised[0]}"
        assert (type(raised[0]), str(raised[0])) == predicted
    return raised[0] if raised else None


# The binding library converts a NumPy complex scalar given for an integer
# through int(), which warns.
pytestmark = pytest.mark.filterwarnings("ignore::numpy.exceptions.ComplexWarning")


def call_kernel(function, args, allowed, predicted, written_by):
    """Calls a kernel that writes into args["result"]: a failing call leaves
    it as it was; a predicted success leaves written_by(result before the
    call) in it and every other byte as it was."""
    written = WrittenArray(args["result"])

    def check(returned):
        assert returned is None
        if predicted == "ok":
            written.assert_wrote(written_by(written.before))

    if checked_call(function, args, allowed, check, predicted, outputs=("result",)):
        assert written.unchanged(), "a failing call wrote into result"


# --- _rangeSubsetIQ --------------------------------------------------------

KERNEL_ERRORS = dict(
    TypeError=[IQ_DTYPE, r"result has an unsupported dtype$"],
    ValueError=[r"result must be writable$", r"(iq|result) must have 2 dimensions$",
                r"result must be aligned to its element size$", r"result has an incompatible shape$",
                *layout_errors("iq", "result")],
)

RANGE_ERRORS = errors(
    TypeError=KERNEL_ERRORS["TypeError"],
    ValueError=KERNEL_ERRORS["ValueError"] + [r"K and NR must be non-negative$"],
    IndexError=[r"IQ subset indices are out of bounds$"],
)


def range_outcome(G, P, rows, cols, K, Koffset, NR, fp, lp):
    if K < 0 or NR < 0:
        return ValueError, "K and NR must be non-negative"
    width = lp - fp + 1
    if G == 0 or fp < 0 or lp >= P or width < 0:
        return IndexError, "IQ subset indices are out of bounds"
    if rows < K * NR or cols != width:
        return ValueError, "result has an incompatible shape"
    return "ok"


def range_written(iq, before, K, Koffset, NR, startRange, fp):
    expected = before.copy()
    G, width = iq.shape[0], before.shape[1]
    if width:
        for row in range(K * NR):
            i, m = divmod(row, K)
            gate = min(max(startRange + i - K // 2 + Koffset + m, 0), G - 1)
            expected[row] = iq[gate, fp:fp + width]
    return expected


def clean_output(arr, exact):
    return exact and arr.flags.writeable and arr.flags.aligned


def result_shape(draw, rows, cols):
    """(rows, cols) give or take one, or any small shape when they are unknown
    or too large."""
    if rows is None or cols is None or not (0 <= rows <= 64 and 0 <= cols <= 64):
        return (draw(st.integers(0, 6)), draw(st.integers(0, 6)))
    rows += draw(st.sampled_from([0, 0, 0, 1, 2, -1]))
    cols += draw(st.sampled_from([0, 0, 0, 0, 1, -1]))
    return (max(rows, 0), max(cols, 0))


@fuzz_settings
@given(data=st.data())
def test_range_subset(data):
    exact, hostile = draw_modes(data)
    iq = data.draw(iq_arrays(exact))
    G, P = extents(iq)
    args = dict(
        K=argument(data, hostile, near(0, 4)),
        Koffset=argument(data, hostile, near(-1, 2)),
        NR=argument(data, hostile, near(0, G + 1)),
        startRange=argument(data, hostile, near(-5, G + 5)),
        fp=argument(data, hostile, near(0, P)),
    )
    fp = as_int64(args["fp"])
    args["lp"] = argument(data, hostile, near(fp - 1, fp + 4) if fp is not None and abs(fp) < 2**40 else near(0, P))
    ints = {name: as_int64(value) for name, value in args.items()}
    known = None not in ints.values()
    rows = ints["K"] * ints["NR"] if known else None
    cols = ints["lp"] - ints["fp"] + 1 if known else None
    result = data.draw(result_arrays(iq, result_shape(data.draw, rows, cols), exact))
    args = dict(iq=iq, result=result, **args)

    predicted = None
    if known and exact and clean_output(result, exact):
        predicted = range_outcome(G, P, *result.shape, ints["K"], ints["Koffset"], ints["NR"], ints["fp"], ints["lp"])
    call_kernel(_iqSubset._rangeSubsetIQ, args, RANGE_ERRORS, predicted,
                lambda before: range_written(iq, before, ints["K"], ints["Koffset"], ints["NR"], ints["startRange"],
                                             ints["fp"]))


# --- _azSubsetIQ -----------------------------------------------------------

AZ_ERRORS = errors(
    TypeError=KERNEL_ERRORS["TypeError"] + [r"(fps|lps) has an unsupported dtype$"],
    ValueError=KERNEL_ERRORS["ValueError"] + [
        r"(fps|lps) must have 1 dimensions$", *layout_errors("fps", "lps"),
        r"fps and lps must have the same length$", r"pulse bounds are incompatible with result$",
    ],
    IndexError=[r"range indices are out of bounds$"],
)


def az_outcome(G, P, rows, cols, NR, startRange, fps, lps):
    n = len(fps)
    if len(lps) != n:
        return ValueError, "fps and lps must have the same length"
    if NR < 0 or rows < NR * n:
        return ValueError, "result has an incompatible shape"
    if startRange < 0 or startRange + NR > G:
        return IndexError, "range indices are out of bounds"
    if any(f < 0 or l >= P or l - f + 1 != cols for f, l in zip(fps, lps)):
        return ValueError, "pulse bounds are incompatible with result"
    return "ok"


def az_written(iq, before, NR, startRange, fps):
    expected = before.copy()
    n, width = len(fps), before.shape[1]
    if n and width:
        for i in range(NR):
            for j, first in enumerate(fps):
                expected[i * n + j] = iq[startRange + i, first:first + width]
    return expected


@st.composite
def pulse_windows(draw, P, width, exact):
    """fps and lps, mostly of one length, windows mostly of the given width."""
    n = draw(st.integers(0, 4))
    starts = draw(index_arrays(1, (n,), near(0, P), exact))
    if not (exact and starts.dtype == np.int64 and starts.ndim == 1):
        return starts, draw(index_arrays(1, (n,), near(0, P), exact))
    ends = [int(s) + width - 1 + draw(st.sampled_from([0, 0, 0, 0, 1, -1])) for s in starts]
    ends = [e if INT64_MIN <= e <= INT64_MAX else INT64_MAX for e in ends]
    if draw(st.integers(0, 9)) == 0:
        ends.append(0)  # a length mismatch
    return starts, np.array(ends, dtype=np.int64)


@fuzz_settings
@given(data=st.data())
def test_az_subset(data):
    exact, hostile = draw_modes(data)
    iq = data.draw(iq_arrays(exact))
    G, P = extents(iq)
    args = dict(NR=argument(data, hostile, near(0, G + 1)), startRange=argument(data, hostile, near(-1, G + 1)))
    width = data.draw(st.integers(0, max(P, 0) + 1))
    fps, lps = data.draw(pulse_windows(P, width, exact))
    ints = {name: as_int64(value) for name, value in args.items()}
    known = None not in ints.values()
    windows_known = exact and all(a.dtype == np.int64 and a.ndim == 1 for a in (fps, lps))
    rows = ints["NR"] * len(fps) if known and windows_known else None
    result = data.draw(result_arrays(iq, result_shape(data.draw, rows, width), exact))
    args = dict(iq=iq, result=result, fps=fps, lps=lps, **args)

    predicted = None
    if known and windows_known and clean_output(result, exact):
        predicted = az_outcome(G, P, *result.shape, ints["NR"], ints["startRange"], fps.tolist(), lps.tolist())
    call_kernel(_iqSubset._azSubsetIQ, args, AZ_ERRORS, predicted,
                lambda before: az_written(iq, before, ints["NR"], ints["startRange"], fps.tolist()))


# --- subsetIQcpp -----------------------------------------------------------

# NumPy's refusal of an array whose extents times the element size exceed
# int64 (a vast row count of no pulses, which takes no memory natively).
TOO_BIG = r"array is too big; `arr.size \* arr.dtype.itemsize` is larger than the maximum possible size\.$"
TOO_BIG_MESSAGE = "array is too big; `arr.size * arr.dtype.itemsize` is larger than the maximum possible size."

CORE_ERRORS = errors(
    TypeError=[IQ_DTYPE, r"(pulseBoundaries|iranges) has an unsupported dtype$"],
    ValueError=[
        r"pulseBoundaries must have 2 dimensions$", r"iranges must have 1 dimensions$", r"iq must have 2 dimensions$",
        *layout_errors("pulseBoundaries", "iranges", "iq"),
        r"K must be greater than 0\.$", r"Valid values for KOffset: \{0\(low\), 1\(high\)\}$",
        r"Valid values for avgStrat: \{0\(range\), 1\(azimuth\)\}$",
        r"pulseBoundaries must have at least two columns$", r"iranges must contain a start and end index$",
        r"negative dimensions are not allowed$", r"Center pulse out of bounds\.$",
        r"A center pulse is out of bounds\.$", r"naz must be greater than 0$",
        r"pulseBoundaries row has a negative width$", TOO_BIG,
    ],
    IndexError=[r"(iaz|azimuth index) is out of bounds$", r"range indices are out of bounds$",
                r"IQ subset indices are out of bounds$"],
)

# Allocations the reading below treats as impossible (MemoryError), and the
# largest it lets a call make; anything between is not run.
IMPOSSIBLE_BYTES = 2**40
AFFORDABLE_BYTES = 2**24


class Outcome(Exception):
    """The predicted end of a call other than a result."""

    def __init__(self, kind, message=None):
        super().__init__(message)
        self.kind, self.message = kind, message


def require(condition, kind, message):
    if not condition:
        raise Outcome(kind, message)


def allocation(rows, columns, itemsize):
    """A native allocation of a rows by columns matrix: refused (no extent
    or element count beyond int64, or too large), affordable, or not run."""
    count = rows * columns
    if rows > INT64_MAX or count > INT64_MAX or count * itemsize > IMPOSSIBLE_BYTES:
        raise Outcome(MemoryError)
    assume(count * itemsize <= AFFORDABLE_BYTES)


def handed_to_numpy(rows, columns, itemsize):
    """NumPy takes an array only when its non-zero extents times the element
    size fit in int64."""
    extents = [n for n in (rows, columns) if n] or [0]
    require(np.prod(extents, dtype=object) * itemsize <= INT64_MAX, ValueError, TOO_BIG_MESSAGE)


def azimuth_window(pb, azimuth, P, message):
    """(width, centre) of a pulse-boundary row; its centre must lie in the pulses."""
    first, last = pb[azimuth][:2]
    width = last - first + 1
    centre = first + width // 2
    require(INT64_MIN <= width <= INT64_MAX and 0 <= centre < P, ValueError, message)
    return width, centre


def swath(centre, S, P):
    lo = centre - S // 2
    hi = centre + S // 2 - (1 if S % 2 == 0 else 0)
    return max(lo, 0), min(hi, P - 1)


def swath_width(swath_pulses, width):
    S = swath_pulses if swath_pulses >= 2 else width
    require(S >= 0, ValueError, "pulseBoundaries row has a negative width")
    return S


def subset_reading(G, P, itemsize, iaz, naz, increasing, pb, pb_columns, iranges, swath_pulses, K, k_offset,
                   strategy, shape_only):
    """(nr, np, rows) where rows lists the (gate, first pulse) of each output
    row (None for a shape-only call); raises Outcome for a failing call."""
    require(K >= 1, ValueError, "K must be greater than 0.")
    require(k_offset in (0, 1), ValueError, "Valid values for KOffset: {0(low), 1(high)}")
    require(strategy in (0, 1), ValueError, "Valid values for avgStrat: {0(range), 1(azimuth)}")
    require(pb_columns >= 2, ValueError, "pulseBoundaries must have at least two columns")
    require(len(iranges) >= 2, ValueError, "iranges must contain a start and end index")
    r0 = iranges[0]
    nr = iranges[1] - r0 + 1
    require(0 <= nr <= INT64_MAX, ValueError, "negative dimensions are not allowed")
    gates_inside = r0 >= 0 and r0 + nr <= G

    if K == 1 or strategy == 0:
        azimuth = iaz + len(pb) if iaz < 0 else iaz
        require(0 <= azimuth < len(pb), IndexError, "iaz is out of bounds")
        width, centre = azimuth_window(pb, azimuth, P, "Center pulse out of bounds.")
        start, end = swath(centre, swath_width(swath_pulses, width), P)
        n = end - start + 1
        if shape_only:
            return nr, n, None
        if K == 1:
            require(gates_inside, IndexError, "range indices are out of bounds")
        allocation(nr * K, n, itemsize)
        require(K == 1 or G > 0, IndexError, "IQ subset indices are out of bounds")
        handed_to_numpy(nr * K, n, itemsize)
        if not n:
            return nr, n, None
        if K == 1:  # the gates themselves, KOffset aside
            return nr, n, [(r0 + i, start) for i in range(nr)]
        return nr, n, [(min(max(r0 + i - K // 2 + k_offset + m, 0), G - 1), start)
                       for i in range(nr) for m in range(K)]

    require(naz >= 1, ValueError, "naz must be greater than 0")
    allocation(K, 1, 8)
    step = 1 if increasing else -1
    azimuths = [min(max(iaz + step * (k - K // 2 + k_offset), 0), naz - 1) for k in range(K)]
    spans = []
    for azimuth in azimuths:
        require(azimuth < len(pb), IndexError, "azimuth index is out of bounds")
        spans.append(azimuth_window(pb, azimuth, P, "A center pulse is out of bounds."))
    S = swath_width(swath_pulses, min(width for width, _ in spans))
    windows = [swath(centre, S, P) for _, centre in spans]
    n = min(end - start + 1 for start, end in windows)
    if shape_only:
        return nr, n, None
    allocation(nr * K, n, itemsize)
    require(gates_inside, IndexError, "range indices are out of bounds")
    handed_to_numpy(nr * K, n, itemsize)
    return nr, n, [(r0 + i, start) for i in range(nr) for start, _ in windows] if n else None


@st.composite
def placed(draw, values):
    """An int64 array holding values, in a layout the module reads in place or
    through an aligned copy."""
    values = np.array(values, dtype=np.int64).reshape(np.shape(values))
    layout = draw(st.sampled_from(("C", "readonly", "unaligned", "reversed")))
    if layout == "reversed":
        return np.ascontiguousarray(values[::-1])[::-1]
    if layout == "unaligned":
        raw = np.zeros(values.nbytes + 1, dtype=np.uint8)
        arr = raw[1:].view(np.int64).reshape(values.shape)
        arr[...] = values
        return arr
    values.flags.writeable = layout == "C"
    return values


@st.composite
def pulse_boundaries(draw, P, rows, exact):
    """Rows [first, last] mostly of pulses of iq; some of negative width."""
    if not exact:
        return draw(index_arrays(2, (rows, 2), near(-2, P + 2), False))
    table = []
    for _ in range(rows):
        first = draw(mostly(st.integers(0, max(P - 1, 0)), near(-2, P + 2)))
        width = draw(mostly(st.integers(0, P + 1), near(-4, P + 4)))
        last = first + width - 1
        table.append([first, last if INT64_MIN <= last <= INT64_MAX else first])
    return draw(placed(np.reshape(table, (rows, 2))))


@st.composite
def gate_runs(draw, G, exact):
    """iranges [first gate, last gate]: near the gates of iq, or vast (see
    sizing_scalars)."""
    elements = mostly(st.integers(-3, G + 3), st.sampled_from(_VAST))
    if not exact:
        return draw(index_arrays(1, (2,), elements, False))
    first = draw(elements)
    count = draw(mostly(st.integers(-1, G + 1), elements))
    last = first + count - 1
    return draw(placed([first, last if INT64_MIN <= last <= INT64_MAX else first]))


@fuzz_settings
@given(data=st.data())
def test_subset_iq(data):
    exact, hostile = draw_modes(data)
    iq = data.draw(iq_arrays(exact))
    G, P = extents(iq)
    rows = data.draw(mostly(st.integers(1, 6), st.just(0)))
    pb = data.draw(pulse_boundaries(P, rows, exact))
    args = dict(
        iq=iq,
        iaz=argument(data, hostile, mostly(st.integers(-rows, max(rows - 1, -rows)), near(-rows, rows))),
        naz=argument(data, hostile, near(1, rows + 1)),
        azIncreasing=flag(data, hostile),
        pulseBoundaries=pb,
        iranges=data.draw(gate_runs(G, exact)),
    )
    optional = dict(
        swathPulses=lambda: argument(data, hostile, near(-1, P + 2)),
        K=lambda: sizing_argument(data, hostile, -1, 6),
        KOffset=lambda: argument(data, hostile, mostly(st.integers(0, 1), near(-1, 2))),
        avgStrat=lambda: argument(data, hostile, mostly(st.integers(0, 1), near(-1, 2))),
        shapeOnly=lambda: flag(data, hostile),
    )
    for name, draw_value in optional.items():
        if data.draw(st.integers(0, 4)):
            args[name] = draw_value()

    scalar_values = dict(swathPulses=-1, K=1, KOffset=0, avgStrat=1, shapeOnly=False)
    scalar_values.update((name, args[name]) for name in args if name in scalar_values or name in ("iaz", "naz"))
    ints = {name: as_int64(v) for name, v in scalar_values.items() if name not in ("shapeOnly",)}
    bools = {name: as_bool(args.get(name, False)) for name in ("azIncreasing", "shapeOnly")}
    predicted, reading = None, None
    if exact and None not in ints.values() and None not in bools.values():
        try:
            reading = subset_reading(G, P, iq.itemsize, ints["iaz"], ints["naz"], bools["azIncreasing"],
                                     pb.tolist(), pb.shape[1], args["iranges"].tolist(), ints["swathPulses"],
                                     ints["K"], ints["KOffset"], ints["avgStrat"], bools["shapeOnly"])
            predicted = "ok"
        except Outcome as outcome:
            predicted = None if outcome.kind is MemoryError else (outcome.kind, outcome.message)

    def check(result):
        assert type(result) is tuple and len(result) == 3
        subset, nr, n = result
        assert type(nr) is int and type(n) is int
        if reading is None:
            assert subset.ndim == 2 and (subset.shape == (0, 0) or subset.shape[1] == n)
            assert_new_array(subset, iq.dtype, subset.shape)
            return
        assert (nr, n) == reading[:2]
        if bools["shapeOnly"]:
            assert_new_array(subset, iq.dtype, (0, 0))
            return
        K = ints["K"]
        assert_new_array(subset, iq.dtype, (nr * K, n))
        if reading[2] is not None:
            expected = np.array([iq[gate, first:first + n] for gate, first in reading[2]], dtype=iq.dtype)
            assert subset.tobytes() == expected.reshape(subset.shape).tobytes()

    checked_call(_iqSubset.subsetIQcpp, args, CORE_ERRORS, check, predicted)
