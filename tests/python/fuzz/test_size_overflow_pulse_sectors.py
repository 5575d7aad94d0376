"""Pulse sectors whose working storage cannot be allocated: MemoryError,
and the interpreter lives on."""

from .capped_memory import needs_plain_allocator, run_capped


@needs_plain_allocator
def test_find_pulse_boundaries_beyond_memory():
    out = run_capped("""
        import numpy as np
        from qorm import _pulseSectors

        angle = np.zeros(2**24, np.float32)  # 64 MiB; the snapped centres need as much again
        cap_address_space(16)
        try:
            _pulseSectors.findPulseBoundaries(angle, 1.0, 0.5)
        except MemoryError:
            print("MemoryError")
        print(len(_pulseSectors.findPulseBoundaries(angle[:3], 1.0, 0.5)[1]))
    """)
    assert out.split() == ["MemoryError", "1"]
