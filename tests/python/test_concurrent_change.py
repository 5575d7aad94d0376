"""Calls while another thread writes into their arrays.

Every call releases the interpreter lock around its kernel, so a second
Python thread runs while it works. Here a writer thread flips a mask or an
index array between values that pass and values that fail the call's checks,
and the call runs again and again meanwhile. Each call must return a sound
result or raise one of its own exceptions; it must never read or write
outside an array (the AddressSanitizer run of this suite is what sees that)
nor hand back memory it did not fill.
"""

import threading
import time

import numpy as np
import pytest

from qorm import _iqSubset, _maskedArrays, _pulseSectors, _standard

SECONDS = 0.4
# Between rounds of flips the writer rests about as long as a call's kernel
# runs, so that a call often reads the arrays whole before they flip under it.
PAUSE = 0.0002


def race(call, flips, errors):
    """Runs call for SECONDS while a thread applies the flips in turn. A call
    may raise only the exceptions of errors (message -> type)."""
    stop = threading.Event()

    def writer():
        while not stop.is_set():
            for flip in flips:
                flip()
            time.sleep(PAUSE)

    thread = threading.Thread(target=writer)
    thread.start()
    try:
        deadline = time.monotonic() + SECONDS
        while time.monotonic() < deadline:
            try:
                call()
            except (ValueError, IndexError) as error:
                assert type(error) is errors.get(str(error)), repr(error)
    finally:
        stop.set()
        thread.join()


def flip_fill(array, *values):
    return [lambda value=value: array.fill(value) for value in values]


def flip_assign(array, *values):
    return [lambda value=value: array.__setitem__(Ellipsis, value) for value in values]


MASK_CHANGED = {"mask changed during the call": ValueError}


def test_get_masked_while_the_mask_flips():
    arr = np.full((1000, 1000), 1.5)
    mask = np.zeros(arr.shape, bool)

    def call():
        selected = _maskedArrays.get_masked_float2d(arr, mask)
        assert selected.dtype == np.float64 and selected.ndim == 1
        assert np.all(selected == 1.5)  # every element filled from arr

    race(call, flip_fill(mask, True, False), MASK_CHANGED)


@pytest.mark.parametrize("val_size", [1, 500_000])
def test_set_masked_array_while_the_mask_flips(val_size):
    arr = np.zeros((1000, 1000))
    mask = np.zeros(arr.shape, bool)
    val = np.full(val_size, 2.0)

    def call():
        _maskedArrays.set_masked_float2d_array(arr, mask, val)
        assert np.all((arr == 0.0) | (arr == 2.0))

    errors = {**MASK_CHANGED, "val does not contain enough elements": ValueError}
    race(call, flip_fill(mask, True, False), errors)


def test_az_subset_while_the_windows_flip():
    iq = np.full((1000, 256), 1 + 2j, np.complex64)
    result = np.zeros((3000, 64), np.complex64)
    fps = np.array([0, 64, 128], np.int64)
    lps = fps + 63

    def call():
        _iqSubset._azSubsetIQ(iq, result, 1000, 0, fps, lps)
        assert np.all(result == 1 + 2j)

    flips = flip_assign(fps, [10**12, 2**62, -(2**62)], [0, 64, 128])
    race(call, flips, {"pulse bounds are incompatible with result": ValueError})


@pytest.mark.parametrize("K,shape_only", [(3, False), (20_000, True)])
def test_azimuth_subset_while_the_pulse_boundaries_flip(K, shape_only):
    """A large K widens the time between the test of a neighbour's row and
    the cutting of its window."""
    iq = np.full((500, 512), 3 - 1j, np.complex64)
    first = np.arange(8, dtype=np.int64) * 64
    valid = np.stack([first, first + 63], axis=1)
    pulse_boundaries = valid.copy()
    iranges = np.array([0, 499], np.int64)

    def call():
        subset, nr, np_ = _iqSubset.subsetIQcpp(iq, 4, 8, True, pulse_boundaries, iranges, K=K, avgStrat=1,
                                                shapeOnly=shape_only)
        assert nr == 500 and 0 <= np_ <= 64
        assert subset.shape == ((0, 0) if shape_only else (500 * K, np_))
        assert np.all(subset == 3 - 1j)

    flips = flip_assign(pulse_boundaries, [[10**15, 10**15 + 63]], valid, [[50, 10]], valid)
    errors = {"A center pulse is out of bounds.": ValueError,
              "pulseBoundaries row has a negative width": ValueError}
    race(call, flips, errors)


def test_process_rays_while_the_windows_and_lags_flip():
    rng = np.random.default_rng(5)
    iqh = (rng.standard_normal((200, 512)) + 1j * rng.standard_normal((200, 512))).astype(np.complex64)
    starts = np.arange(8, dtype=np.int64) * 64
    valid = np.stack([starts, starts + 64], axis=1)
    pulse_boundaries = valid.copy()
    lags = np.array([0, 1, 2], np.int32)

    def call():
        RH, RV, RX = _standard._processRays(iqh, iqh, pulse_boundaries, lags)
        assert RH.shape == (3, 8, 200) and RV.shape == RX.shape == (8, 200)

    flips = (flip_assign(pulse_boundaries, [[-5, 10**12]], valid)
             + flip_assign(lags, [10**6, -(10**6), 2**31 - 1], [0, 1, 2]))
    race(call, flips, {"pulse boundary is outside the IQ matrix": IndexError})


def test_pulse_boundaries_while_the_angles_flip():
    n = 20_000
    sweep = np.linspace(0, 360, n, endpoint=False).astype(np.float32)
    angle = sweep.copy()

    def call():
        boundaries, centres = _pulseSectors.findPulseBoundaries(angle, 1.0, 0.5)
        assert boundaries.shape == (centres.size, 2) and 1 <= centres.size <= n
        assert np.all((boundaries >= 0) & (boundaries < n))

    flips = flip_assign(angle, sweep[::-1], np.float32(np.nan), sweep)
    race(call, flips, {})
