"""Results of _scatterClassifier too large to allocate or to describe, and
empty inputs of enormous extent.

Inputs that take no real memory: empty arrays (a zero extent beside a huge
one), and sliding-window views, whose overlapping rows address a few MiB
while their results would need more than the address space holds."""

import numpy as np
import pytest
from numpy.lib.stride_tricks import sliding_window_view

from qorm import _scatterClassifier as sc

TOO_BIG = r"array is too big; `arr.size \* arr.dtype.itemsize` is larger than the maximum possible size\."

# 2**22 + 1 rows of 2**22 columns over 2**23 elements: a result of 2**44
# elements, 64 TiB in float32 and 128 TiB in float64.
WINDOW = 2**22


def overlapping(dtype):
    return sliding_window_view(np.zeros(2 * WINDOW, dtype=dtype), WINDOW)


def calls(spectrum, lags):
    """Every function on arrays of one shape; lags has one velocity per row."""
    return {
        "calcVariance": lambda: sc.calcVariance(spectrum),
        "_membership": lambda: sc._membership(spectrum, 0, 0),
        "_membershipFnLine": lambda: sc._membershipFnLine(spectrum, 0.0, 2.0, 1),
        "calcAggregation": lambda: sc.calcAggregation(*[spectrum] * 5),
        "processRay_S": lambda: sc.processRay_S(spectrum, spectrum, spectrum),
        "db_to_linear_2d": lambda: sc.db_to_linear_2d(spectrum),
        "processRay_M": lambda: sc.processRay_M(spectrum, spectrum, lags, 10.0, False),
    }


FUNCTIONS = list(calls(None, None))


@pytest.mark.parametrize("name", FUNCTIONS)
@pytest.mark.parametrize("dtype", [np.float32, np.float64])
def test_results_beyond_the_address_space(name, dtype):
    spectrum = overlapping(dtype)
    with pytest.raises(MemoryError):
        calls(spectrum, np.zeros(spectrum.shape[0], dtype))[name]()


def results(value):
    return value if isinstance(value, tuple) else (value,)


# Every function but processRay_M, whose velocity per row would need the memory.
@pytest.mark.parametrize("name", [n for n in FUNCTIONS if n != "processRay_M"])
@pytest.mark.parametrize("dtype", [np.float32, np.float64])
def test_empty_rows_of_a_huge_row_count_take_no_time(name, dtype):
    spectrum = np.empty((2**59, 0), dtype=dtype)
    for result in results(calls(spectrum, None)[name]()):
        assert result.shape == spectrum.shape and result.size == 0


def test_process_ray_m_without_rows_of_huge_width():
    # Its velocity axis has one element per column.
    spectrum = np.empty((0, 2**59), dtype=np.float64)
    with pytest.raises(MemoryError):
        sc.processRay_M(spectrum, spectrum, np.empty(0), 10.0, False)


@pytest.mark.parametrize("name", [n for n in FUNCTIONS if n != "processRay_M"])
def test_huge_row_width_without_rows(name):
    spectrum = np.empty((0, 2**59), dtype=np.float64)
    for result in results(calls(spectrum, None)[name]()):
        assert result.shape == spectrum.shape


@pytest.mark.parametrize(
    "shape",
    [
        # float32 input of 2**62 bytes: the float64 result needs 2**63.
        pytest.param((2**60, 0), id="rows"),
        pytest.param((0, 2**60), id="row-bytes"),
    ],
)
def test_db_to_linear_2d_result_bytes_overflow_int64(shape):
    with pytest.raises(ValueError, match=TOO_BIG):
        sc.db_to_linear_2d(np.empty(shape, dtype=np.float32))
