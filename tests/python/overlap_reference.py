"""NumPy's results of the in-place writing functions when their arguments
share memory: every input is copied first, so it is read as it was before
the first write."""

import numpy as np


def truth(mask):
    """Every nonzero mask byte counts as true (masks made of other data)."""
    return mask.view(np.uint8) != 0


def masked_scalar_expected(arr, mask, val):
    expected = arr.copy()
    expected[truth(mask)] = val
    return expected


def masked_array_expected(arr, mask, val):
    expected, mask, val = arr.copy(), truth(mask), val.copy()
    expected[mask] = val[:np.count_nonzero(mask)]
    return expected


def range_subset_expected(iq, result, K, Koffset, NR, startRange, fp, lp):
    iq = iq.copy()
    expected = result.copy()
    gates = np.clip(startRange + np.arange(NR)[:, None] - K // 2 + Koffset + np.arange(K), 0, len(iq) - 1)
    expected[: K * NR] = iq[gates.ravel(), fp:lp + 1]
    return expected


def az_subset_expected(iq, result, NR, startRange, fps, lps):
    iq, fps = iq.copy(), fps.copy()
    expected = result.copy()
    width = result.shape[1]
    rows = iq[startRange + np.arange(NR)[:, None, None], fps[None, :, None] + np.arange(width)]
    expected[: NR * len(fps)] = rows.reshape(NR * len(fps), width)
    return expected
