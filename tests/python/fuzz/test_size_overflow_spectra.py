"""Window and result storage too large to allocate, or whose size overflows
int64: the call fails with MemoryError or NumPy's own error and the
interpreter lives on.

The inputs are empty or hold a single pulse, so that they take no memory
however large the requested window count or bin count is."""

import numpy as np
import pytest

from qorm import _polSpectra

TOO_BIG = r"array is too big; `arr.size \* arr.dtype.itemsize` is larger than the maximum possible size\.$"
LARGEST_BOOTSTRAP_COUNT = float(np.nextafter(2.0**63, 0))

ONE_PULSE = np.ones(1, dtype=np.complex64)
ONE_TAPER = np.ones(1)


def gates(rows, pulses):
    return np.ones((rows, pulses), dtype=np.complex64) if rows * pulses else np.empty((rows, pulses), np.complex64)


@pytest.mark.parametrize(
    "NFT, B",
    [
        pytest.param(2**40, 0.0, id="8-TiB-windows"),
        pytest.param(2**62, 0.0, id="window-bytes-overflow-int64"),
        pytest.param(1, 2.0**40, id="2**40-random-windows"),
        pytest.param(2, LARGEST_BOOTSTRAP_COUNT, id="windows-times-bins-overflow-int64"),
    ],
)
def test_single_spectrum_storage_too_large(NFT, B):
    with pytest.raises(MemoryError):
        _polSpectra._computeSingleSpectrum(ONE_PULSE, ONE_PULSE, ONE_TAPER, 1, NFT, B, 0.0)


@pytest.mark.parametrize(
    "rows, pulses, NFT, kind, message",
    [
        pytest.param(2**40, 0, 8, MemoryError, None, id="64-TiB-results-before-the-rows-run"),
        pytest.param(2**40, 0, 2**30, MemoryError, None, id="gates-times-bins-overflow-int64"),
        pytest.param(1, 1, 2**40, MemoryError, None, id="8-TiB-results"),
        pytest.param(0, 1, 2**62, ValueError, TOO_BIG, id="no-gates-result-bytes-overflow-int64"),
        pytest.param(0, 1, 2**63 - 1, ValueError, TOO_BIG, id="no-gates-largest-bin-count"),
    ],
)
def test_multiple_spectra_results_too_large(rows, pulses, NFT, kind, message):
    iq = gates(rows, pulses)
    with pytest.raises(kind, match=message):
        _polSpectra._computeMultipleSpectra(iq, iq, np.ones(pulses), rows, pulses, NFT, 0.0, 0.0)


@pytest.mark.parametrize(
    "rows, NFT, nBootstraps, kind, message",
    [
        pytest.param(1, 2**40, 0.0, MemoryError, None, id="8-TiB-spectra"),
        pytest.param(1, 2**62, 0.0, MemoryError, None, id="spectra-bytes-overflow-int64"),
        pytest.param(1, 1, 2.0**50, MemoryError, None, id="2**50-random-windows"),
        pytest.param(0, 2**62, 0.0, ValueError, TOO_BIG, id="no-gates-result-bytes-overflow-int64"),
    ],
)
def test_process_ray_results_too_large(rows, NFT, nBootstraps, kind, message):
    iq = gates(rows, 1)
    with pytest.raises(kind, match=message):
        _polSpectra.processRay_S(iq, iq, ONE_TAPER, nBootstraps, 1, NFT)
