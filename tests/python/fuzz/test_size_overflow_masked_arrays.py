"""A masked read whose result cannot be allocated fails with MemoryError
and the interpreter lives on. The inputs overlap in memory (strides of one
element along both axes), so 2^26 selected elements take 128 KiB of input."""

from .capped_memory import needs_plain_allocator, run_capped


@needs_plain_allocator
def test_get_masked_result_beyond_memory():
    out = run_capped("""
        import numpy as np
        from numpy.lib.stride_tricks import as_strided
        from qorm import _maskedArrays

        side = 2**13
        arr = as_strided(np.zeros(2 * side, np.float64), (side, side), (8, 8))
        mask = as_strided(np.ones(2 * side, np.bool_), (side, side), (1, 1))
        cap_address_space(64)  # the 512 MiB result does not fit
        try:
            _maskedArrays.get_masked_float2d(arr, mask)
        except MemoryError:
            print("MemoryError")
        print(_maskedArrays.get_masked_float2d(arr[:2, :2], mask[:2, :2]).size)
    """)
    assert out.split() == ["MemoryError", "4"]
