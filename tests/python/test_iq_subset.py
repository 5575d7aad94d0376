"""Range- and azimuth-neighbour IQ subsets of module _iqSubset."""

import gc
import re

import numpy as np
import pytest

from qorm import _iqSubset as m

I64_MAX = np.iinfo(np.int64).max
I64_MIN = np.iinfo(np.int64).min
COMPLEX = [np.complex64, np.complex128]


def raises(kind, message):
    return pytest.raises(kind, match="^" + re.escape(message) + "$")


def random_iq(gates, pulses, dtype, seed=0):
    rng = np.random.default_rng(seed)
    return (rng.standard_normal((gates, pulses)) + 1j * rng.standard_normal((gates, pulses))).astype(dtype)


def layouts(iq):
    """The same logical matrix as a C array, a reversed view and a sliced, transposed view."""
    reversed_view = np.ascontiguousarray(iq[::-1, ::-1])[::-1, ::-1]
    padded = np.zeros((iq.shape[1] * 2, iq.shape[0] * 3), dtype=iq.dtype)
    padded[::2, ::3] = iq.T
    return {"c": iq, "reversed": reversed_view, "sliced": padded[::2, ::3].T}


# --- an independent reading of the subset rules, in plain Python and NumPy ---

def window(boundary_row, swath, pulses):
    first, last = int(boundary_row[0]), int(boundary_row[1])
    width = last - first + 1
    centre = first + width // 2
    s = swath if swath >= 2 else width
    lo = centre - s // 2
    hi = centre + s // 2 - (1 if s % 2 == 0 else 0)
    return centre, width, max(lo, 0), min(hi, pulses - 1)


def reference(iq, iaz, naz, az_increasing, pb, iranges, swath, K, k_offset, avg_strat):
    gates, pulses = iq.shape
    r0, nr = int(iranges[0]), int(iranges[1]) - int(iranges[0]) + 1
    if K == 1 or avg_strat == 0:
        a = iaz + len(pb) if iaz < 0 else iaz
        _, _, start, end = window(pb[a], swath, pulses)
        if K == 1:
            rows = np.arange(r0, r0 + nr)
        else:
            rows = np.clip(r0 + np.arange(nr)[:, None] - K // 2 + k_offset + np.arange(K)[None, :], 0, gates - 1)
            rows = rows.ravel()
        return iq[rows][:, start:end + 1], nr, end - start + 1
    d = 1 if az_increasing else -1
    azimuths = [min(max(iaz + d * (k - K // 2 + k_offset), 0), naz - 1) for k in range(K)]
    spans = [window(pb[a], swath, pulses) for a in azimuths]
    s = swath if swath >= 2 else min(w for _, w, _, _ in spans)
    windows = [window(pb[a], s, pulses)[2:] for a in azimuths]
    length = min(end - start + 1 for start, end in windows)
    cols = np.array([start for start, _ in windows])[:, None] + np.arange(length)[None, :]
    rows = np.arange(r0, r0 + nr)
    return iq[rows[:, None, None], cols[None, :, :]].reshape(nr * K, length), nr, length


SCAN_PB = np.array([[0, 15], [16, 30], [31, 48], [49, 63], [64, 79], [80, 97], [98, 111], [112, 127]], dtype=np.int64)


def strategies():
    for K in (1, 2, 3, 4):
        for k_offset in (0, 1):
            for avg_strat in ((0, 1) if K > 1 else (1,)):
                yield K, k_offset, avg_strat


@pytest.mark.parametrize("dtype", COMPLEX)
@pytest.mark.parametrize("layout", ["c", "reversed", "sliced"])
@pytest.mark.parametrize("K,k_offset,avg_strat", list(strategies()))
def test_subset_matches_independent_gather(dtype, layout, K, k_offset, avg_strat):
    iq = random_iq(12, 128, dtype, seed=K)
    view = layouts(iq)[layout]
    naz = len(SCAN_PB)
    for iaz in (0, 3, naz - 1, -1):
        for az_increasing in (True, False):
            for swath in (-1, 1, 2, 5, 12, 200):
                for iranges in ([0, 11], [3, 7], [4, 4]):
                    if iaz < 0 and avg_strat == 1 and K > 1:
                        continue  # negative iaz is only wrapped for one-azimuth windows; tested below
                    expected = reference(iq, iaz, naz, az_increasing, SCAN_PB, iranges, swath, K, k_offset, avg_strat)
                    got = m.subsetIQcpp(view, iaz, naz, az_increasing, SCAN_PB, np.array(iranges), swath, K,
                                        k_offset, avg_strat)
                    assert got[1:] == expected[1:]
                    assert got[0].dtype == dtype
                    np.testing.assert_array_equal(got[0], expected[0])
                    shape = m.subsetIQcpp(view, iaz, naz, az_increasing, SCAN_PB, np.array(iranges), swath, K,
                                          k_offset, avg_strat, shapeOnly=True)
                    assert shape[1:] == expected[1:]


def test_reversed_and_strided_index_arrays_are_read_in_logical_order():
    iq = random_iq(10, 128, np.complex64)
    pb_reversed = np.ascontiguousarray(SCAN_PB[::-1])[::-1]
    pb_wide = np.zeros((8, 5), dtype=np.int64)
    pb_wide[:, 1:3] = SCAN_PB
    iranges_reversed = np.array([99, 8, 2])[::-1]
    for pb in (pb_reversed, pb_wide[:, 1:]):
        got = m.subsetIQcpp(iq, 2, 8, False, pb, iranges_reversed, -1, 3, 1, 1)
        expected = reference(iq, 2, 8, False, SCAN_PB, [2, 8], -1, 3, 1, 1)
        assert got[1:] == expected[1:]
        np.testing.assert_array_equal(got[0], expected[0])


# Pulse-boundary rows whose centre is 10a + 5, seen through a 3-pulse swath.
TEN_PULSE_PB = np.array([[10 * a, 10 * a + 9] for a in range(30)], dtype=np.int64)
PULSE_IQ = np.tile(np.arange(300, dtype=np.complex128), (2, 1))


def neighbour_azimuths(iaz, naz, az_increasing, K, k_offset):
    rows, _, _ = m.subsetIQcpp(PULSE_IQ, iaz, naz, az_increasing, TEN_PULSE_PB, np.array([0, 0]), 3, K, k_offset, 1)
    return [int(round((row[1].real - 5) / 10)) for row in rows]


@pytest.mark.parametrize("K,k_offset,increasing,decreasing", [
    (2, 0, [9, 10], [11, 10]),
    (2, 1, [10, 11], [10, 9]),
    (3, 0, [9, 10, 11], [11, 10, 9]),
    (3, 1, [10, 11, 12], [10, 9, 8]),
    (4, 0, [8, 9, 10, 11], [12, 11, 10, 9]),
    (4, 1, [9, 10, 11, 12], [11, 10, 9, 8]),
])
def test_neighbour_list_for_azimuth_ten(K, k_offset, increasing, decreasing):
    assert neighbour_azimuths(10, 30, True, K, k_offset) == increasing
    assert neighbour_azimuths(10, 30, False, K, k_offset) == decreasing


@pytest.mark.parametrize("iaz,naz,k_offset,expected", [
    (0, 30, 0, [0, 0, 1]),
    (29, 30, 1, [29, 29, 29]),
    (-1, 30, 0, [0, 0, 0]),
    (4, 5, 1, [4, 4, 4]),
    (I64_MAX, 30, 1, [29, 29, 29]),
    (I64_MIN, 30, 0, [0, 0, 0]),
])
def test_neighbours_beyond_either_end_repeat_the_end_azimuth(iaz, naz, k_offset, expected):
    assert neighbour_azimuths(iaz, naz, True, 3, k_offset) == expected


@pytest.mark.parametrize("row,swath,first,last", [
    ([100, 119], -1, 100, 119),
    ([100, 119], 8, 106, 113),
    ([100, 119], 7, 107, 113),
    ([0, 4], 8, 0, 5),
    ([190, 199], 20, 185, 199),
    ([20, 19], -1, 20, 19),
])
@pytest.mark.parametrize("dtype", COMPLEX)
def test_worked_windows(row, swath, first, last, dtype):
    iq = random_iq(3, 200, dtype)
    pb = np.array([[0, 9], row], dtype=np.int64)
    for K, avg_strat in ((1, 1), (3, 0)):
        subset, nr, n = m.subsetIQcpp(iq, -1, 2, True, pb, np.array([1, 2]), swath, K, 0, avg_strat)
        assert (nr, n) == (2, last - first + 1)
        np.testing.assert_array_equal(subset[K // 2::K], iq[1:3, first:last + 1])


def test_azimuth_windows_are_cut_to_the_shortest():
    iq = random_iq(2, 22, np.complex64)
    pb = np.array([[0, 4], [8, 12], [16, 20]], dtype=np.int64)  # centres 2, 10, 18
    subset, nr, n = m.subsetIQcpp(iq, 1, 3, True, pb, np.array([0, 1]), 8, 3, 0, 1)
    assert (nr, n) == (2, 6)
    expected = np.stack([iq[:, s:s + 6] for s in (0, 6, 14)], axis=1).reshape(6, 6)
    np.testing.assert_array_equal(subset, expected)


@pytest.mark.parametrize("dtype", COMPLEX)
def test_shape_only_returns_an_empty_array_and_the_counts(dtype):
    iq = random_iq(4, 128, dtype)
    for K, avg_strat in ((1, 1), (3, 0)):
        # Gates far outside iq are not tested for a shape.
        subset, nr, n = m.subsetIQcpp(iq, 1, 8, True, SCAN_PB, np.array([-50, 1000]), -1, K, 0, avg_strat, True)
        assert subset.shape == (0, 0) and subset.dtype == dtype
        assert (nr, n) == (1051, 15) and type(nr) is int and type(n) is int


def test_empty_gate_run():
    iq = random_iq(4, 128, np.complex64)
    for K, avg_strat in ((1, 1), (2, 0), (2, 1)):
        subset, nr, n = m.subsetIQcpp(iq, 1, 8, True, SCAN_PB, np.array([4, 3]), -1, K, 0, avg_strat)
        assert subset.shape == (0, n) and (nr, n) == (0, 15)
    with raises(IndexError, "range indices are out of bounds"):
        m.subsetIQcpp(iq, 1, 8, True, SCAN_PB, np.array([5, 4]))


def test_one_azimuth_ignores_naz_and_scan_direction():
    iq = random_iq(4, 128, np.complex64)
    expected = m.subsetIQcpp(iq, 2, 8, True, SCAN_PB, np.array([0, 3]), -1, 1, 0, 1)[0]
    for naz, increasing in ((0, False), (-5, True)):
        np.testing.assert_array_equal(m.subsetIQcpp(iq, 2, naz, increasing, SCAN_PB, np.array([0, 3]))[0], expected)


def test_range_strategy_clamps_gates_below_zero_where_k1_fails():
    iq = random_iq(4, 128, np.complex64)
    subset, _, _ = m.subsetIQcpp(iq, 0, 8, True, SCAN_PB, np.array([-3, -2]), -1, 3, 0, 0)
    np.testing.assert_array_equal(subset, np.tile(iq[0, :16], (6, 1)))
    with raises(IndexError, "range indices are out of bounds"):
        m.subsetIQcpp(iq, 0, 8, True, SCAN_PB, np.array([-3, -2]), -1, 1, 0, 0)


def test_returned_array_owns_its_data():
    iq = random_iq(6, 128, np.complex128)
    keep = iq.copy()
    subset, _, _ = m.subsetIQcpp(iq, 2, 8, True, SCAN_PB, np.array([0, 5]), -1, 3, 0, 1)
    expected = subset.copy()
    assert subset.flags.c_contiguous and subset.flags.writeable
    assert not np.shares_memory(subset, iq)
    subset[:] = 0
    np.testing.assert_array_equal(iq, keep)
    subset[:] = expected
    del iq
    gc.collect()
    np.testing.assert_array_equal(subset, expected)


# --- the two kernels ---

@pytest.mark.parametrize("dtype", COMPLEX)
@pytest.mark.parametrize("layout", ["c", "reversed", "sliced"])
@pytest.mark.parametrize("K,k_offset,start_range", [(3, 0, -5), (3, 0, 2), (4, 1, 7), (2, 0, 9), (1, 0, 0)])
def test_range_kernel_matches_clamped_gather(dtype, layout, K, k_offset, start_range):
    iq = random_iq(10, 40, dtype)
    nr, fp, lp = 3, 5, 17
    storage = np.full((2 * K * nr + 3, 3 * (lp - fp + 1)), 7 + 7j, dtype=dtype)
    result = storage[::-2, ::3] if layout != "c" else storage[: K * nr + 1, : lp - fp + 1]
    m._rangeSubsetIQ(layouts(iq)[layout], result, K, k_offset, nr, start_range, fp, lp)
    gates = np.clip(start_range + np.arange(nr)[:, None] - K // 2 + k_offset + np.arange(K), 0, 9).ravel()
    np.testing.assert_array_equal(result[: K * nr], iq[gates, fp:lp + 1])
    assert np.all(result[K * nr:] == 7 + 7j)
    untouched = np.ones(storage.shape, bool)
    untouched[::-2, ::3] = layout == "c"
    if layout != "c":
        assert np.all(storage[untouched] == 7 + 7j)


@pytest.mark.parametrize("dtype", COMPLEX)
@pytest.mark.parametrize("layout", ["c", "reversed", "sliced"])
def test_az_kernel_matches_window_gather(dtype, layout):
    iq = random_iq(10, 40, dtype)
    fps = np.array([30, 0, 12, 0], dtype=np.int64)
    lps = fps + 9
    storage = np.full((2 * 4 * 3, 20), 7 + 7j, dtype=dtype)
    result = storage[::-2, ::2] if layout != "c" else storage[:13, :10]
    m._azSubsetIQ(layouts(iq)[layout], result, 3, 6, fps[::-1].copy()[::-1], lps)
    expected = iq[6 + np.arange(3)[:, None, None], fps[None, :, None] + np.arange(10)].reshape(12, 10)
    np.testing.assert_array_equal(result[:12], expected)
    assert np.all(result[12:] == 7 + 7j)


def test_kernels_accept_empty_work():
    iq = random_iq(3, 8, np.complex64)
    result = np.full((1, 2), 7, np.complex64)
    m._rangeSubsetIQ(iq, result, 0, 0, 4, 0, 3, 4)
    m._rangeSubsetIQ(iq, result, 0, 0, I64_MAX, 0, 3, 4)
    m._rangeSubsetIQ(iq, np.empty((3, 0), np.complex64), 1, 0, 2, 0, 4, 3)
    empty = np.empty(0, np.int64)
    m._azSubsetIQ(iq, result, 3, 0, empty, empty)
    assert np.all(result == 7)


@pytest.mark.parametrize("call", [
    lambda: m._rangeSubsetIQ(C64, np.empty((2**41, 0), np.complex64), 2, 0, 2**40, 0, 3, 2),
    lambda: m._azSubsetIQ(np.empty((2**32, 0), np.complex64), np.empty((2**52, 0), np.complex64), 2**32, 0,
                          np.zeros(2**20, np.int64), np.full(2**20, -1, np.int64)),
    lambda: m.subsetIQcpp(C64, 0, 1, True, np.array([[3, 2]], np.int64), np.array([0, 2**40 - 1]), -1, 2, 0, 0),
])
def test_windows_of_no_pulses_copy_nothing_however_many_rows(call):
    # Billions of empty rows: a worker that visited each would not return.
    call()


# --- errors ---

C64 = np.zeros((4, 8), np.complex64)
C128 = np.zeros((4, 8), np.complex128)
I64_1D = np.array([0, 1], np.int64)
READ_ONLY = np.zeros((4, 8), np.float64)
READ_ONLY.flags.writeable = False
SWAPPED = C64.astype(C64.dtype.newbyteorder())


@pytest.mark.parametrize("args,kind,message", [
    ((C64, READ_ONLY), ValueError, "result must be writable"),
    ((np.zeros((4, 8)), C64), TypeError, "iq must have dtype complex64 or complex128"),
    ((SWAPPED, C64), TypeError, "iq must have dtype complex64 or complex128"),
    ((np.zeros(8, np.complex64), np.zeros(3, np.int8)), ValueError, "iq must have 2 dimensions"),
    ((np.zeros((2, 2, 2), np.complex64), C64), ValueError, "iq must have 2 dimensions"),
    ((C64, C128), TypeError, "result has an unsupported dtype"),
    ((C128, C64), TypeError, "result has an unsupported dtype"),
    ((C64, np.zeros(8, np.complex64)), ValueError, "result must have 2 dimensions"),
])
def test_range_kernel_argument_checks_in_order(args, kind, message):
    with raises(kind, message):
        m._rangeSubsetIQ(*args, 1, 0, 1, 0, 0, 1)


@pytest.mark.parametrize("iq,result,fps,lps,kind,message", [
    (np.zeros(3), READ_ONLY, np.zeros(1, np.int32), I64_1D, ValueError, "result must be writable"),
    (np.zeros(3), C64, np.zeros(2, np.int32), I64_1D, TypeError, "fps has an unsupported dtype"),
    (np.zeros(3), C64, np.zeros((1, 2), np.int64), I64_1D, ValueError, "fps must have 1 dimensions"),
    (np.zeros(3), C64, I64_1D, np.zeros(2, np.uint64), TypeError, "lps has an unsupported dtype"),
    (np.zeros(3), C64, I64_1D, np.zeros((), np.int64), ValueError, "lps must have 1 dimensions"),
    (np.zeros(3), C64, I64_1D, I64_1D, TypeError, "iq must have dtype complex64 or complex128"),
    (np.zeros(3, np.complex64), C64, I64_1D, I64_1D, ValueError, "iq must have 2 dimensions"),
    (C64, C128, I64_1D, I64_1D, TypeError, "result has an unsupported dtype"),
    (C64, np.zeros(3, np.complex64), I64_1D, I64_1D, ValueError, "result must have 2 dimensions"),
])
def test_az_kernel_argument_checks_in_order(iq, result, fps, lps, kind, message):
    with raises(kind, message):
        m._azSubsetIQ(iq, result, 1, 0, fps, lps)


@pytest.mark.parametrize("iq,pb,iranges,kind,message", [
    (np.zeros(3), np.zeros(3, np.int32), np.zeros(3), TypeError, "pulseBoundaries has an unsupported dtype"),
    (np.zeros(3), np.zeros(3, np.int64), np.zeros(3), ValueError, "pulseBoundaries must have 2 dimensions"),
    (np.zeros(3), SCAN_PB, np.zeros(3), TypeError, "iranges has an unsupported dtype"),
    (np.zeros(3), SCAN_PB, SCAN_PB, ValueError, "iranges must have 1 dimensions"),
    (np.zeros(3), SCAN_PB, I64_1D, TypeError, "iq must have dtype complex64 or complex128"),
    (SWAPPED, SCAN_PB, I64_1D, TypeError, "iq must have dtype complex64 or complex128"),
    (np.zeros(3, np.complex128), SCAN_PB, I64_1D, ValueError, "iq must have 2 dimensions"),
])
def test_subset_argument_checks_in_order(iq, pb, iranges, kind, message):
    with raises(kind, message):
        m.subsetIQcpp(iq, 0, 1, True, pb, iranges)


RANGE_OK = dict(K=2, Koffset=0, NR=2, startRange=0, fp=1, lp=4)


@pytest.mark.parametrize("gates,rows,cols,changes,kind,message", [
    (4, 4, 4, dict(K=-1), ValueError, "K and NR must be non-negative"),
    (4, 4, 4, dict(NR=I64_MIN), ValueError, "K and NR must be non-negative"),
    (0, 4, 4, dict(K=0), IndexError, "IQ subset indices are out of bounds"),
    (4, 4, 4, dict(fp=-1), IndexError, "IQ subset indices are out of bounds"),
    (4, 4, 4, dict(lp=8), IndexError, "IQ subset indices are out of bounds"),
    (4, 4, 4, dict(fp=4, lp=2), IndexError, "IQ subset indices are out of bounds"),
    (4, 4, 4, dict(fp=5, lp=I64_MIN), IndexError, "IQ subset indices are out of bounds"),
    (4, 3, 4, {}, ValueError, "result has an incompatible shape"),
    (4, 4, 3, {}, ValueError, "result has an incompatible shape"),
    (4, 4, 4, dict(K=I64_MAX, NR=2), ValueError, "result has an incompatible shape"),
    (4, 4, 4, dict(K=2**32, NR=2**32), ValueError, "result has an incompatible shape"),
])
def test_range_kernel_failures_leave_result_untouched(gates, rows, cols, changes, kind, message):
    result = np.full((rows, cols), 7 + 7j, np.complex64)
    with raises(kind, message):
        m._rangeSubsetIQ(np.zeros((gates, 8), np.complex64), result, **{**RANGE_OK, **changes})
    assert np.all(result == 7 + 7j)


@pytest.mark.parametrize("NR,start,fps,lps,kind,message", [
    (1, 0, [0, 2], [1], ValueError, "fps and lps must have the same length"),
    (-1, 0, [0], [1], ValueError, "result has an incompatible shape"),
    (3, 0, [0, 2], [1, 3], ValueError, "result has an incompatible shape"),
    (I64_MAX, 0, [0, 2], [1, 3], ValueError, "result has an incompatible shape"),
    (1, -1, [0, 2], [1, 3], IndexError, "range indices are out of bounds"),
    (2, 3, [0, 2], [1, 3], IndexError, "range indices are out of bounds"),
    (1, I64_MAX, [0, 2], [1, 3], IndexError, "range indices are out of bounds"),
    (1, 0, [0, -1], [1, 0], ValueError, "pulse bounds are incompatible with result"),
    (1, 0, [0, 7], [1, 8], ValueError, "pulse bounds are incompatible with result"),
    (1, 0, [0, 2], [1, 4], ValueError, "pulse bounds are incompatible with result"),
    (1, 0, [0, I64_MAX], [1, I64_MIN], ValueError, "pulse bounds are incompatible with result"),
])
def test_az_kernel_failures_leave_result_untouched(NR, start, fps, lps, kind, message):
    result = np.full((4, 2), 7 + 7j, np.complex128)
    with raises(kind, message):
        m._azSubsetIQ(np.zeros((4, 8), np.complex128), result, NR, start, np.array(fps, np.int64),
                      np.array(lps, np.int64))
    assert np.all(result == 7 + 7j)


CORE_OK = dict(iaz=1, naz=8, azIncreasing=True, iranges=[0, 3], swathPulses=-1, K=1, KOffset=0, avgStrat=1)


@pytest.mark.parametrize("changes,kind,message", [
    (dict(K=0, KOffset=5), ValueError, "K must be greater than 0."),
    (dict(KOffset=2, avgStrat=3), ValueError, "Valid values for KOffset: {0(low), 1(high)}"),
    (dict(avgStrat=-1, iranges=[5]), ValueError, "Valid values for avgStrat: {0(range), 1(azimuth)}"),
    (dict(pb=np.zeros((8, 1), np.int64), iranges=[5]), ValueError, "pulseBoundaries must have at least two columns"),
    (dict(iranges=[5], iaz=99), ValueError, "iranges must contain a start and end index"),
    (dict(iranges=[3, 1], iaz=99), ValueError, "negative dimensions are not allowed"),
    (dict(iranges=[I64_MAX, I64_MIN]), ValueError, "negative dimensions are not allowed"),
    (dict(iranges=[-2, I64_MAX]), ValueError, "negative dimensions are not allowed"),
    (dict(iaz=8), IndexError, "iaz is out of bounds"),
    (dict(iaz=-9, K=3, avgStrat=0), IndexError, "iaz is out of bounds"),
    (dict(iaz=I64_MIN), IndexError, "iaz is out of bounds"),
    (dict(pb=np.array([[0, 9], [120, 139]], np.int64)), ValueError, "Center pulse out of bounds."),
    (dict(pb=np.array([[0, 9], [I64_MIN, I64_MAX]], np.int64)), ValueError, "Center pulse out of bounds."),
    (dict(iranges=[2, 4]), IndexError, "range indices are out of bounds"),
    (dict(iranges=[1, I64_MAX - 1]), IndexError, "range indices are out of bounds"),
    (dict(K=2, avgStrat=0, iq=np.zeros((0, 128), np.complex64)), IndexError, "IQ subset indices are out of bounds"),
    (dict(K=2, naz=0, iaz=99), ValueError, "naz must be greater than 0"),
    (dict(K=3, KOffset=1, iaz=7, naz=9), IndexError, "azimuth index is out of bounds"),
    (dict(K=3, iaz=2, pb=np.array([[0, 9], [200, 209], [0, 300]], np.int64), naz=3), ValueError,
     "A center pulse is out of bounds."),
    (dict(K=3, iranges=[-1, 2]), IndexError, "range indices are out of bounds"),
])
def test_subset_core_failures(changes, kind, message):
    args = {**CORE_OK, "iq": np.zeros((4, 128), np.complex64), "pb": SCAN_PB, **changes}
    with raises(kind, message):
        m.subsetIQcpp(args["iq"], args["iaz"], args["naz"], args["azIncreasing"], args["pb"],
                      np.array(args["iranges"], np.int64), args["swathPulses"], args["K"], args["KOffset"],
                      args["avgStrat"])


@pytest.mark.parametrize("K,avg_strat,iranges", [
    (2, 0, [0, I64_MAX - 1]),  # nr * K beyond int64
    (2, 0, [0, 2**40]),        # beyond memory
    (I64_MAX, 1, [0, 3]),      # K neighbours beyond memory
    (2**40, 0, [0, 3]),
    (3, 1, [0, 2**40]),        # sized before its gates are tested against iq
])
def test_outputs_too_large_fail_as_memory_errors(K, avg_strat, iranges):
    with pytest.raises(MemoryError):
        m.subsetIQcpp(np.zeros((4, 128), np.complex64), 1, 8, True, SCAN_PB, np.array(iranges), -1, K, 0, avg_strat)
    # The shape alone needs no memory in the range strategy.
    if avg_strat == 0:
        assert m.subsetIQcpp(np.zeros((4, 128), np.complex64), 1, 8, True, SCAN_PB, np.array(iranges), -1, K, 0,
                             avg_strat, True)[1:] == (iranges[1] - iranges[0] + 1, 15)


@pytest.mark.parametrize("K,avg_strat", [(1, 1), (3, 0), (3, 1)])
@pytest.mark.parametrize("shape_only", [False, True])
def test_a_negative_width_never_becomes_a_swath(K, avg_strat, shape_only):
    pb = np.array([[0, 9], [20, 15], [30, 39]], np.int64)  # row 1: width -4, centre 18
    iq = np.zeros((2, 64), np.complex64)
    with raises(ValueError, "pulseBoundaries row has a negative width"):
        m.subsetIQcpp(iq, 1, 3, True, pb, np.array([0, 1]), -1, K, 0, avg_strat, shape_only)
    assert m.subsetIQcpp(iq, 1, 3, True, pb, np.array([0, 1]), 5, K, 0, avg_strat, shape_only)[2] == 5


def test_broadcast_index_arrays_are_refused_not_misread():
    with raises(ValueError, "pulseBoundaries must not have a zero stride"):
        m.subsetIQcpp(C64, 0, 1, True, np.broadcast_to(np.array([0, 7], np.int64), (3, 2)), I64_1D)
    with raises(ValueError, "fps must not have a zero stride"):
        m._azSubsetIQ(C64, np.zeros((4, 2), np.complex64), 1, 0, np.broadcast_to(np.int64(0), (2,)), I64_1D)


def test_binding_level_type_errors():
    with pytest.raises(TypeError, match="incompatible function arguments"):
        m.subsetIQcpp([[1j]], 0, 1, True, SCAN_PB, I64_1D)
    with pytest.raises(TypeError, match="incompatible function arguments"):
        m._azSubsetIQ(C64, C64, 1, 0, None, I64_1D)
    with pytest.raises(TypeError, match="incompatible function arguments"):
        m._rangeSubsetIQ(C64, C64, 1, KOffset=0, NR=1, startRange=0, fp=0, lp=7)
    with pytest.raises(TypeError, match="incompatible function arguments"):
        m.subsetIQcpp(C64, 0, 1, True, SCAN_PB, I64_1D, Koffset=0)
    with pytest.raises(TypeError, match="incompatible function arguments"):
        m.subsetIQcpp(C64, 0.0, 1, True, SCAN_PB, I64_1D)
    with pytest.raises(TypeError, match="incompatible function arguments"):
        m.subsetIQcpp(C64, 2**63, 1, True, SCAN_PB, I64_1D)


def test_module_layout():
    assert m.__doc__ == "Python bindings for the native Eigen IQ subsetting API."
    assert [name for name in vars(m) if not name.startswith("__")] == ["_rangeSubsetIQ", "_azSubsetIQ",
                                                                       "subsetIQcpp"]
