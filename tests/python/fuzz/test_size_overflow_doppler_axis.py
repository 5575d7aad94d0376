"""Velocity axes too long to allocate, or whose byte size overflows int64:
MemoryError, and the interpreter lives on."""

import numpy as np
import pytest

from qorm import _dopplerAxis

from .scalars import INT64_MAX


@pytest.mark.parametrize("va", [np.float32(1.0), np.float64(1.0)], ids=["float32", "float64"])
@pytest.mark.parametrize("points", [
    pytest.param(2**40, id="4-TiB-or-more"),
    pytest.param(2**61, id="bytes-overflow-int64"),
    pytest.param(INT64_MAX, id="int64-max"),
])
def test_velocity_axis_too_long(points, va):
    with pytest.raises(MemoryError):
        _dopplerAxis.velocityAxis(points, va, False, 1, 1)
    assert _dopplerAxis.velocityAxis(3, va, False).tolist() == [1.0, 0.0, -1.0]
