"""The velocity axis rebuilt with NumPy."""

import numpy as np


def numpy_axis(n, va, flip, left, right):
    """The axis rebuilt with NumPy: ends in va's own precision, points in double."""
    t = np.asarray(va).dtype.type
    positive = t(2 * right) * t(va) + t(va)
    negative = -t(va) - t(2 * left) * t(va)
    start, end = (negative, positive) if flip else (positive, negative)
    if n == 1:
        return np.array([start], t)
    points = float(start) + np.arange(n, dtype=np.float64) * ((float(end) - float(start)) / (n - 1))
    points = points.astype(t)
    points[-1:] = end
    return points
