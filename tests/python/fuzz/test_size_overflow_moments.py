"""Results too large to allocate, or whose byte size overflows int64: the call
fails with MemoryError or NumPy's own error and the interpreter lives on.

The inputs are empty (a zero extent) so that they take no memory however
large their other extent is."""

import numpy as np
import pytest

from qorm import _lagCorrelation, _standard

TOO_BIG = r"array is too big; `arr.size \* arr.dtype.itemsize` is larger than the maximum possible size\."


def empty_iq(rows):
    return np.empty((rows, 0), dtype=np.complex64)


def window_table(rays, columns=2):
    return np.zeros((rays, columns), dtype=np.int64)


@pytest.mark.parametrize(
    "rows",
    [
        pytest.param(2**40, id="16-TiB-result"),
        pytest.param(2**59, id="result-bytes-overflow-int64"),
    ],
)
def test_compute_ray_m_result_too_large(rows):
    x = empty_iq(rows)
    with pytest.raises(MemoryError):
        _lagCorrelation.computeRay_M(x, x)


NO_LAGS = np.empty(0, dtype=np.int32)


@pytest.mark.parametrize(
    "ranges, boundaries, lags, kind, message",
    [
        pytest.param(2**40, window_table(1), None, MemoryError, None, id="32-TiB-RH"),
        pytest.param(2**59, window_table(1), None, ValueError, TOO_BIG, id="RH-bytes-overflow-int64"),
        pytest.param(2**59, window_table(1), NO_LAGS, ValueError, TOO_BIG, id="RV-bytes-overflow-int64"),
        pytest.param(2**40, np.empty((2**40, 0), dtype=np.int64), None, ValueError, TOO_BIG,
                     id="rays-times-ranges-overflow-int64"),
    ],
)
def test_process_rays_results_too_large(ranges, boundaries, lags, kind, message):
    iq = empty_iq(ranges)
    with pytest.raises(kind, match=message):
        _standard._processRays(iq, iq, boundaries, lags)
