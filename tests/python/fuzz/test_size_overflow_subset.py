"""Subsets too large to allocate, or whose extents or byte sizes overflow
int64: subsetIQcpp fails with MemoryError and the interpreter lives on. The
gate run (iranges) and K size the output independently of iq, so one pulse
of one gate is all the memory these calls need. The kernels allocate
nothing; their products of counts are compared exactly."""

import re

import numpy as np
import pytest

from qorm import _iqSubset

INT64_MAX = np.iinfo(np.int64).max
TOO_BIG = r"array is too big; `arr.size \* arr.dtype.itemsize` is larger than the maximum possible size\.$"

ONE_GATE = np.ones((1, 8), dtype=np.complex128)
CENTRED = np.array([[0, 7]], dtype=np.int64)  # eight pulses, centre 4
EMPTY_WINDOW = np.array([[4, 3]], dtype=np.int64)  # no pulses, centre 4


def gates(first, last):
    return np.array([first, last], dtype=np.int64)


@pytest.mark.parametrize(
    "iranges, swath, K, avgStrat",
    [
        pytest.param(gates(0, 2**40), -1, 2, 0, id="range-strategy-128-TiB"),
        pytest.param(gates(0, 2**40), -1, 2, 1, id="azimuth-strategy-128-TiB"),
        pytest.param(gates(0, 2**62), -1, 4, 0, id="rows-overflow-int64"),
        pytest.param(gates(0, 2**61 - 1), 2, 2, 0, id="elements-overflow-int64"),
        pytest.param(gates(0, 2**60 - 1), 2, 2, 1, id="bytes-overflow-int64"),
        pytest.param(gates(0, 0), -1, 2**40, 1, id="azimuth-neighbour-lists-8-TiB"),
        pytest.param(gates(0, 0), -1, 2**62, 1, id="azimuth-neighbour-list-bytes-overflow-int64"),
    ],
)
def test_subset_too_large(iranges, swath, K, avgStrat):
    with pytest.raises(MemoryError):
        _iqSubset.subsetIQcpp(ONE_GATE, 0, 1, True, CENTRED, iranges, swath, K, 0, avgStrat)


def test_neighbour_lists_too_large_even_for_a_shape():
    with pytest.raises(MemoryError):
        _iqSubset.subsetIQcpp(ONE_GATE, 0, 1, True, CENTRED, gates(0, -1), -1, 2**40, 0, 1, True)


def test_vast_row_count_of_no_pulses_allocates_nothing():
    subset, nr, n = _iqSubset.subsetIQcpp(ONE_GATE, 0, 1, True, EMPTY_WINDOW, gates(0, 2**20), -1, 2**30, 0, 0)
    assert subset.shape == ((2**20 + 1) * 2**30, 0) and (nr, n) == (2**20 + 1, 0)


def test_row_count_of_no_pulses_beyond_numpy_is_numpys_error():
    # NumPy refuses an array whose extents times the element size exceed
    # int64, even when another extent is zero.
    with pytest.raises(ValueError, match=TOO_BIG):
        _iqSubset.subsetIQcpp(ONE_GATE, 0, 1, True, EMPTY_WINDOW, gates(0, 2**20), -1, 2**40, 0, 0)


def test_shape_of_a_vast_subset_is_reported_without_allocating():
    subset, nr, n = _iqSubset.subsetIQcpp(ONE_GATE, 0, 1, True, CENTRED, gates(0, INT64_MAX - 1), -1, 2**40, 0, 0,
                                          True)
    assert subset.shape == (0, 0) and (nr, n) == (INT64_MAX, 8)


def incompatible_shape():
    return pytest.raises(ValueError, match=re.escape("result has an incompatible shape") + "$")


@pytest.mark.parametrize("K, NR", [(2**62, 4), (4, 2**62), (INT64_MAX, INT64_MAX)])
def test_range_kernel_rows_needed_beyond_int64(K, NR):
    result = np.zeros((4, 8), dtype=np.complex128)
    with incompatible_shape():
        _iqSubset._rangeSubsetIQ(ONE_GATE, result, K, 0, NR, 0, 0, 7)
    assert not result.any()


def test_azimuth_kernel_rows_needed_beyond_int64():
    result = np.zeros((4, 8), dtype=np.complex128)
    windows = np.zeros(4, dtype=np.int64)
    with incompatible_shape():
        _iqSubset._azSubsetIQ(ONE_GATE, result, 2**62, 0, windows, windows + 7)
    assert not result.any()
