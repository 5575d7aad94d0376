"""The project-wide refusals of array layouts met when views are built, as a
fuzz test predicts them: the message, or None when the array is viewed."""

import numpy as np


def input_refusal(arr, name):
    """A broadcast axis or a stride that is no whole number of elements; axes
    of length 0 or 1 and empty arrays are never stepped along. A misaligned
    input is read through an aligned copy."""
    if arr.size == 0:
        return None
    for extent, stride in zip(arr.shape, arr.strides):
        if extent > 1 and stride % arr.itemsize != 0:
            return f"{name} must have strides that are multiples of its element size"
        if extent > 1 and stride == 0:
            return f"{name} must not have a zero stride"
    return None


def output_refusal(arr, name):
    """Arrays written in place: a misaligned one cannot be copied."""
    refusal = input_refusal(arr, name)
    if refusal is None and arr.size > 0 and not arr.flags.aligned:
        return f"{name} must be aligned to its element size"
    return refusal


def is_builtin(arr, dtype):
    """Whether arr's dtype is NumPy's own descriptor object for dtype."""
    return arr.dtype is np.dtype(dtype)
