"""Independent NumPy lag products, in double precision."""

import numpy as np


def lag_product(x1, x2, lag):
    """(1/N) * sum_j x1[:, j + lag] * conj(x2[:, j]) over overlapping j."""
    x1 = np.asarray(x1, dtype=np.complex128)
    x2 = np.asarray(x2, dtype=np.complex128)
    n = x1.shape[1]
    if abs(lag) >= n:
        return np.zeros(x1.shape[0], dtype=np.complex128)
    if lag >= 0:
        products = x1[:, lag:] * np.conj(x2[:, : n - lag])
    else:
        products = x1[:, : n + lag] * np.conj(x2[:, -lag:])
    return products.sum(axis=1) / n
