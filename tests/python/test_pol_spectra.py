"""Tests of qorm._polSpectra against an independent NumPy implementation.

The module transforms in single precision and the reference in double, on the
same single-precision windows. The forward FFT's rounding error in a bin is of
order eps32 * log2(NFT) times the window's norm, so power spectra are compared
with a relative tolerance plus an absolute one scaled by the spectrum's peak
(weak bins carry the same absolute error as strong ones).
"""

import math
import re

import numpy as np
import pytest

from qorm import _polSpectra as ps

INF = float("inf")
BOOTSTRAP_MESSAGE = "nBootstraps must be a positive integer, zero, or positive infinity"
ROUND_MESSAGE = "round(M * r) must be between zero and M"


def iq(rng, *shape):
    return (rng.standard_normal(shape) + 1j * rng.standard_normal(shape)).astype(np.complex64)


def hann(m):
    return np.hanning(m + 2)[1:-1]


def raises(exc, message):
    return pytest.raises(exc, match="^" + re.escape(message) + "$")


# --- independent reference ---------------------------------------------------


def wrap_factors(vh, vv):
    ends = np.array([vh[-1], vh[0], vv[-1], vv[0]], dtype=np.complex64)
    if np.any(np.hypot(ends.real, ends.imag) < 1e-30):
        return 1.0 + 0j, 1.0 + 0j
    h0, hl, v0, vl = (complex(x) for x in (vh[0], vh[-1], vv[0], vv[-1]))
    return 0.5 * (h0 / hl + v0 / vl), 0.5 * (hl / h0 + vl / v0)


def extended(x, o, a, b):
    m = len(x)
    s = 0 if o == 0 else m - o
    x = x.astype(np.complex128)
    return np.concatenate([a * x[s : m - 1], x, b * x[1:o]])


def window_spectra(vh, vv, w, nft, r):
    """FFTs of every bootstrap window (in window order) of both channels."""
    m = len(vh)
    a, b = wrap_factors(vh, vv)
    o = int(np.rint(m * r))
    cols = min(nft, m)
    rows = []
    for x in (vh, vv):
        ext = extended(x, o, a, b)
        windows = np.lib.stride_tricks.sliding_window_view(ext, m)
        power = np.sum((x.real * x.real + x.imag * x.imag).astype(np.float64)) / m
        energy = np.sum(np.abs(windows) ** 2, axis=1)
        gain = np.sqrt(power * m / np.maximum(energy, 1e-30))
        tapered = windows[:, :cols].astype(np.complex64).astype(np.complex128) * (gain[:, None] * w[None, :cols])
        padded = np.zeros((len(windows), nft), dtype=np.complex64)
        padded[:, :cols] = tapered.astype(np.complex64)
        rows.append(np.fft.fft(padded.astype(np.complex128), axis=1))
    return rows[0], rows[1]


def reference_single(vh, vv, w, nft, r):
    xh, xv = window_spectra(vh, vv, w, nft, r)
    d = np.sum(w**2) * len(xh)
    shift = np.fft.fftshift
    return (shift(np.sum(np.abs(xh) ** 2, axis=0)) / d, shift(np.sum(np.abs(xv) ** 2, axis=0)) / d,
            shift(np.sum(xh * np.conj(xv), axis=0)) / d)


def reference_ray(iqh, iqv, window, k, nft):
    m = iqh.shape[1]
    r = 0.5 - 0.5 * np.sqrt(np.sum(window**2) / m)
    bins = m if nft <= 1 else nft
    rows = [reference_single(h, v, window, bins, r) for h, v in zip(iqh, iqv)]
    spectra = [np.array([row[i] for row in rows]) for i in range(3)]
    return corrected_fields(*spectra, r, k)


def corrected_fields(shh, svv, shv, r, k):
    nr = shh.shape[0] // k
    mean = [x[: nr * k].reshape(nr, k, -1).mean(axis=1) for x in (shh, svv, shv)]
    hh, vv, hv = mean
    s = 1.0 - r
    bf = s**-3.3 - 2 * s**1.1 if k == 1 else s**-4.5 - s**-2.1
    with np.errstate(all="ignore"):
        f = np.float64(1.0) / (k * bf)
        valid = ~(vv < 1e-30)
        zdr = np.where(valid, hh / vv, np.nan)
        q = np.sqrt(vv * hh)
        rho = np.where(valid & ~(q < 1e-30), np.abs(hv) / q, np.nan)
        e = rho**2
        e = np.where(e < 1e-30, 1e-30, e)
        zdr_c = (1 - (1 - e) * f) * zdr
        rho_c = (1 - (1 - e) ** 2 / (e * 4.0) * f) * rho
        hh = np.where(hh < 0, np.nan, hh)
        vv = np.where(vv < 0, np.nan, vv)
        zdr_c = np.where(zdr_c < 0, np.nan, zdr_c)
        rho_c = np.where(rho_c < 0, 0.0, rho_c)
        return 10 * np.log10(hh), 10 * np.log10(vv), 10 * np.log10(zdr_c), rho_c


def assert_spectra_close(actual, expected):
    for a, e in zip(actual, expected):
        np.testing.assert_allclose(a, e, rtol=1e-4, atol=1e-5 * np.max(np.abs(e)))


# --- _computeSingleSpectrum ----------------------------------------------------


@pytest.mark.parametrize(
    "m, nft, r",
    [
        (16, 16, 0.0),  # o = 0: M windows, head only
        (16, 16, 1 / 16),  # o = 1: the sequence itself
        (16, 16, 0.3),  # o = 5
        (16, 16, 1.0),  # o = M
        (16, 8, 0.3),  # NFT < M truncates
        (16, 40, 0.3),  # NFT > M zero-pads
        (16, 1, 0.3),  # one bin from the first sample of each window
        (13, 13, 0.2),  # odd lengths
        (1, 4, 1.0),  # one pulse
    ],
)
def test_deterministic_single_spectrum_matches_numpy(m, nft, r):
    rng = np.random.default_rng(m * 1000 + nft)
    vh, vv = iq(rng, m), iq(rng, m)
    w = hann(m) if m > 2 else np.ones(m)
    actual = ps._computeSingleSpectrum(vh, vv, w, m, nft, 0.0, r)
    assert [x.dtype for x in actual] == [np.float64, np.float64, np.complex128]
    assert all(x.shape == (nft,) for x in actual)
    assert_spectra_close(actual, reference_single(vh, vv, w, nft, r))


def test_vanishing_end_sample_turns_wrap_correction_off():
    rng = np.random.default_rng(1)
    vh, vv = iq(rng, 12), iq(rng, 12)
    vh[0] = 1e-31
    w = hann(12)
    actual = ps._computeSingleSpectrum(vh, vv, w, 12, 12, 0, 0.4)
    assert_spectra_close(actual, reference_single(vh, vv, w, 12, 0.4))


def test_identical_channels_give_equal_spectra_exactly():
    rng = np.random.default_rng(2)
    x = iq(rng, 20)
    shh, svv, shv = ps._computeSingleSpectrum(x, x.copy(), hann(20), 20, 32, 0, 0.25)
    np.testing.assert_array_equal(shh, svv)
    np.testing.assert_array_equal(shv.real, shh)
    np.testing.assert_array_equal(shv.imag, np.zeros(32))


def test_zero_and_infinite_bootstrap_counts_agree_and_repeat():
    rng = np.random.default_rng(3)
    vh, vv, w = iq(rng, 16), iq(rng, 16), hann(16)
    first = ps._computeSingleSpectrum(vh, vv, w, 16, 16, 0.0, 0.3)
    for b in (0.0, -0.0, INF, 0):
        for a, e in zip(ps._computeSingleSpectrum(vh, vv, w, 16, 16, b, 0.3), first):
            np.testing.assert_array_equal(a, e)


@pytest.mark.parametrize("nft, bins_to_index", [(4, [2, 3, 0, 1]), (5, [2, 3, 4, 0, 1])])
def test_fft_bins_land_in_shifted_order(nft, bins_to_index):
    for k, index in enumerate(bins_to_index):
        tone = np.exp(2j * np.pi * k * np.arange(nft) / nft).astype(np.complex64)
        shh, _, _ = ps._computeSingleSpectrum(tone, tone, np.ones(nft), nft, nft, 0, 1 / nft)
        assert np.argmax(shh) == index
        assert shh[index] == pytest.approx(nft, rel=1e-5)
        assert np.delete(shh, index) == pytest.approx(np.zeros(nft - 1), abs=1e-4)


def test_random_mode_differs_between_calls():
    rng = np.random.default_rng(4)
    vh, vv, w = iq(rng, 32), iq(rng, 32), hann(32)
    first = ps._computeSingleSpectrum(vh, vv, w, 32, 32, 50, 0.3)[0]
    second = ps._computeSingleSpectrum(vh, vv, w, 32, 32, 50, 0.3)[0]
    assert not np.array_equal(first, second)


def test_random_mode_with_one_distinct_window_equals_deterministic():
    rng = np.random.default_rng(5)
    vh, vv, w = iq(rng, 16), iq(rng, 16), hann(16)
    deterministic = ps._computeSingleSpectrum(vh, vv, w, 16, 16, 0, 1 / 16)
    for b in (1, 7):
        for a, e in zip(ps._computeSingleSpectrum(vh, vv, w, 16, 16, b, 1 / 16), deterministic):
            np.testing.assert_allclose(a, e, rtol=1e-12, atol=1e-15)


def test_random_mode_mean_approaches_deterministic_spectrum():
    # The result is the mean of G per-window spectra drawn independently and
    # uniformly, whose expectation is the deterministic mean. By Hoeffding's
    # inequality each bin leaves a band of 5 % of its per-window range with
    # probability at most 2 exp(-2 G 0.05^2) = 2 exp(-100) for G = 20000.
    rng = np.random.default_rng(6)
    m, nft, r = 12, 12, 0.5
    vh, vv, w = iq(rng, m), iq(rng, m), hann(m)
    xh, _ = window_spectra(vh, vv, w, nft, r)
    per_window = np.fft.fftshift(np.abs(xh) ** 2, axes=1) / np.sum(w**2)
    band = 0.05 * (per_window.max(axis=0) - per_window.min(axis=0)) + 1e-6 * per_window.max()
    deterministic = ps._computeSingleSpectrum(vh, vv, w, m, nft, 0, r)[0]
    bootstrapped = ps._computeSingleSpectrum(vh, vv, w, m, nft, 20000, r)[0]
    assert np.all(np.abs(bootstrapped - deterministic) <= band)


def test_nan_sample_spoils_only_its_channel():
    rng = np.random.default_rng(7)
    vh, vv = iq(rng, 10), iq(rng, 10)
    vh[4] = np.nan
    shh, svv, shv = ps._computeSingleSpectrum(vh, vv, hann(10), 10, 10, 0, 0.3)
    assert np.all(np.isnan(shh)) and np.all(np.isnan(shv))
    assert np.all(np.isfinite(svv))


def test_zero_samples_and_zero_taper():
    zeros = np.zeros(8, np.complex64)
    for x in ps._computeSingleSpectrum(zeros, zeros, hann(8), 8, 8, 0, 0.3):
        np.testing.assert_array_equal(x, np.zeros(8))
    x = iq(np.random.default_rng(8), 8)
    for y in ps._computeSingleSpectrum(x, x, np.zeros(8), 8, 8, 0, 0.3):
        assert np.all(np.isnan(y))


@pytest.mark.parametrize(
    "m, nft, b, r, length, message",
    [
        (0, 0, 0.5, math.nan, 5, "M must be positive"),
        (4, 0, 0.5, math.nan, 5, "NFT must be positive"),
        (4, 4, 0.5, math.nan, 5, "VH, VV, and w must have length M"),
        (4, 4, 0.5, 1.25, 4, ROUND_MESSAGE),
        (4, 4, 0.5, -0.15, 4, ROUND_MESSAGE),
        (4, 4, 0.5, math.nan, 4, ROUND_MESSAGE),
        (4, 4, 0.5, INF, 4, ROUND_MESSAGE),
        (4, 4, 2.5, 0.25, 4, BOOTSTRAP_MESSAGE),
        (4, 4, 0.5, 0.25, 4, BOOTSTRAP_MESSAGE),
        (4, 4, -1.0, 0.25, 4, BOOTSTRAP_MESSAGE),
        (4, 4, -INF, 0.25, 4, BOOTSTRAP_MESSAGE),
        (4, 4, math.nan, 0.25, 4, BOOTSTRAP_MESSAGE),
        (4, 4, 2.0**63, 0.25, 4, BOOTSTRAP_MESSAGE),
    ],
)
def test_single_spectrum_errors_in_order(m, nft, b, r, length, message):
    x = iq(np.random.default_rng(9), length)
    with raises(ValueError, message):
        ps._computeSingleSpectrum(x, x, np.ones(length), m, nft, b, r)


def test_half_rounds_to_even_extension():
    x = iq(np.random.default_rng(10), 4)
    w = hann(4)
    # M * r = -0.5 rounds to -0 and is accepted as o = 0
    for a, e in zip(ps._computeSingleSpectrum(x, x, w, 4, 4, 0, -0.125), ps._computeSingleSpectrum(x, x, w, 4, 4, 0, 0)):
        np.testing.assert_array_equal(a, e)
    # 1.5 and 2.5 both round to 2
    for r in (1.5 / 4, 2.5 / 4):
        for a, e in zip(ps._computeSingleSpectrum(x, x, w, 4, 4, 0, r), ps._computeSingleSpectrum(x, x, w, 4, 4, 0, 0.5)):
            np.testing.assert_array_equal(a, e)


@pytest.mark.parametrize(
    "b, nft",
    [
        (float(np.nextafter(2.0**63, 0)), 1),  # the largest count accepted
        (2.0**62, 4),  # G * NFT overflows 64 bits
        (2.0**40, 1 << 30),
    ],
)
def test_impossible_window_storage_is_memory_error(b, nft):
    x = iq(np.random.default_rng(11), 4)
    with pytest.raises(MemoryError):
        ps._computeSingleSpectrum(x, x, np.ones(4), 4, nft, b, 0.25)


# --- _computeMultipleSpectra ---------------------------------------------------


def test_multiple_spectra_rows_are_single_spectra():
    rng = np.random.default_rng(12)
    vh, vv, w = iq(rng, 9, 16), iq(rng, 9, 16), hann(16)
    multiple = ps._computeMultipleSpectra(vh, vv, w, 9, 16, 24, INF, 0.3)
    assert [x.shape for x in multiple] == [(9, 24)] * 3
    assert [x.dtype for x in multiple] == [np.float64, np.float64, np.complex128]
    for i in range(9):
        for a, e in zip(multiple, ps._computeSingleSpectrum(vh[i], vv[i], w, 16, 24, 0, 0.3)):
            np.testing.assert_array_equal(a[i], e)
    for a, e in zip(multiple, ps._computeMultipleSpectra(vh, vv, w, 9, 16, 24, 0, 0.3)):
        np.testing.assert_array_equal(a, e)


def test_multiple_spectra_without_gates_checks_nothing_else():
    empty = np.zeros((0, 16), np.complex64)
    result = ps._computeMultipleSpectra(empty, empty, hann(16), 0, 16, 8, 0.5, -5.0)
    assert [x.shape for x in result] == [(0, 8)] * 3
    with pytest.raises(ValueError):
        ps._computeMultipleSpectra(empty, empty, hann(16), 0, 16, -8, 0.5, -5.0)


def test_multiple_spectra_negative_bin_count_is_memory_error():
    x = iq(np.random.default_rng(13), 2, 4)
    with pytest.raises(MemoryError):
        ps._computeMultipleSpectra(x, x, np.ones(4), 2, 4, -4, 0, 0.25)


@pytest.mark.parametrize(
    "vv_rows, nk, m, nft, w_len, message",
    [
        (4, 3, 6, 0, 5, "VH and VV must have shape (NK, M)"),
        (3, 4, 6, 0, 5, "VH and VV must have shape (NK, M)"),
        (3, 3, 5, 0, 5, "VH and VV must have shape (NK, M)"),
        (3, 3, 6, 0, 5, "w must have length M"),
        (3, 3, 6, 0, 6, "NFT must be positive"),
    ],
)
def test_multiple_spectra_errors_in_order(vv_rows, nk, m, nft, w_len, message):
    rng = np.random.default_rng(14)
    with raises(ValueError, message):
        ps._computeMultipleSpectra(iq(rng, 3, 6), iq(rng, vv_rows, 6), np.ones(w_len), nk, m, nft, 0.5, 0.25)


def test_multiple_spectra_rows_without_pulses():
    empty = np.zeros((3, 0), np.complex64)
    with raises(ValueError, "M must be positive"):
        ps._computeMultipleSpectra(empty, empty, np.zeros(0), 3, 0, 4, 0, 0.25)


# --- processRay_S ----------------------------------------------------------------


@pytest.mark.parametrize("k, nft", [(1, 1), (1, 24), (3, 0), (2, 16)])
def test_process_ray_matches_numpy(k, nft):
    rng = np.random.default_rng(20 + k)
    iqh, iqv, w = iq(rng, 7, 16), iq(rng, 7, 16), hann(16)
    iqv += 0.8 * iqh  # correlated channels give a spread of rho values
    actual = ps.processRay_S(iqh, iqv, w, 0, K=k, NFT=nft)
    expected = reference_ray(iqh, iqv, w, k, nft)
    for a, e in zip(actual, expected):
        assert a.shape == (7 // k, 16 if nft <= 1 else nft) and a.dtype == np.float64 and a.flags.c_contiguous
        np.testing.assert_allclose(a, e, rtol=0, atol=1e-3)


@pytest.mark.parametrize("k", [1, 2, 3])
@pytest.mark.parametrize("taper", ["hann", "ones"])
def test_bias_correction_of_gate_means(k, taper):
    rng = np.random.default_rng(30 + k)
    iqh, iqv = iq(rng, 7, 12), iq(rng, 7, 12)
    iqv += 0.5 * iqh
    w = hann(12) if taper == "hann" else np.ones(12)
    r = 0.5 - 0.5 * np.sqrt(np.sum(w**2) / 12)
    spectra = ps._computeMultipleSpectra(iqh, iqv, w, 7, 12, 12, 0, r)
    expected = corrected_fields(*spectra, r, k)
    actual = ps.processRay_S(iqh, iqv, w, 0, k)
    for a, e in zip(actual, expected):
        np.testing.assert_allclose(a, e, rtol=1e-12, atol=1e-12)


def test_rectangular_taper_degenerates_the_correction():
    rng = np.random.default_rng(40)
    iqh, iqv = iq(rng, 6, 8), iq(rng, 6, 8)
    ones = np.ones(8)
    # K = 1: F = -1, so ZDR is scaled by 2 - rho^2
    shh, svv, shv = ps._computeMultipleSpectra(iqh, iqv, ones, 6, 8, 8, 0, 0.0)
    rho2 = np.abs(shv) ** 2 / (shh * svv)
    _, _, zdr_db, rho_c = ps.processRay_S(iqh, iqv, ones, 0)
    np.testing.assert_allclose(zdr_db, 10 * np.log10((2 - rho2) * shh / svv), atol=1e-9)
    np.testing.assert_allclose(rho_c, (1 + (1 - rho2) ** 2 / (4 * rho2)) * np.sqrt(rho2), rtol=1e-9)
    # K > 1: F = +inf, so every ZDR becomes NaN and every rho 0
    _, _, zdr_db, rho_c = ps.processRay_S(iqh, iqv, ones, 0, 2)
    assert np.all(np.isnan(zdr_db))
    np.testing.assert_array_equal(rho_c, np.zeros((3, 8)))


def test_identical_channels_give_unit_zdr_and_rho():
    x = iq(np.random.default_rng(41), 5, 32)
    for k in (1, 2):
        shh_db, svv_db, zdr_db, rho = ps.processRay_S(x, x.copy(), hann(32), 0, k)
        np.testing.assert_array_equal(shh_db, svv_db)
        np.testing.assert_allclose(zdr_db, 0, atol=1e-6)
        np.testing.assert_allclose(rho, 1, atol=1e-6)


def test_defaults_and_keywords():
    rng = np.random.default_rng(42)
    iqh, iqv, w = iq(rng, 5, 16), iq(rng, 5, 16), hann(16)
    defaults = ps.processRay_S(iqh, iqv, w, 0)
    assert [x.shape for x in defaults] == [(5, 16)] * 4
    for nft in (1, 0, -3, 16):
        for a, e in zip(ps.processRay_S(iqh, iqv, w, 0, 1, nft), defaults):
            np.testing.assert_array_equal(a, e)
    keywords = ps.processRay_S(iqh=iqh, iqv=iqv, window=w, nBootstraps=INF, K=2, NFT=64)
    assert [x.shape for x in keywords] == [(2, 64)] * 4
    assert ps.processRay_S(iqh, iqv, w, 0, 1, 2)[0].shape == (5, 2)


def test_last_gates_are_dropped():
    rng = np.random.default_rng(43)
    iqh, iqv, w = iq(rng, 7, 10), iq(rng, 7, 10), hann(10)
    first = ps.processRay_S(iqh, iqv, w, 0, 3)
    iqh[6] = 0
    iqv[6] = np.nan
    for a, e in zip(ps.processRay_S(iqh, iqv, w, 0, 3), first):
        assert a.shape == (2, 10)
        np.testing.assert_array_equal(a, e)
    assert [x.shape for x in ps.processRay_S(iqh, iqv, w, 0, 8)] == [(0, 10)] * 4


def test_results_are_independent_of_inputs():
    rng = np.random.default_rng(44)
    iqh, iqv, w = iq(rng, 3, 8), iq(rng, 3, 8), hann(8)
    result = ps.processRay_S(iqh, iqv, w, 0)
    saved = [x.copy() for x in result]
    iqh[:] = 0
    w[:] = 0
    for a, e in zip(result, saved):
        assert a.flags.writeable and a.flags.c_contiguous
        np.testing.assert_array_equal(a, e)


def test_zero_power_cells():
    x = iq(np.random.default_rng(45), 2, 8)
    zeros = np.zeros_like(x)
    with np.errstate(all="ignore"):
        shh_db, svv_db, zdr_db, rho = ps.processRay_S(x, zeros, hann(8), 0)
    assert np.all(np.isfinite(shh_db))
    assert np.all(svv_db == -np.inf)
    assert np.all(np.isnan(zdr_db)) and np.all(np.isnan(rho))


def test_random_mode_rays_differ():
    x = iq(np.random.default_rng(46), 2, 16)
    y = iq(np.random.default_rng(47), 2, 16)
    first = ps.processRay_S(x, y, hann(16), 20)[0]
    assert not np.array_equal(first, ps.processRay_S(x, y, hann(16), 20)[0])


@pytest.mark.parametrize(
    "shape_v, k, w_len, b, window_scale, message",
    [
        ((4, 9), 0, 0, 0.5, 1.0, "iqh and iqv must have equal shapes"),
        ((3, 8), 0, 0, 0.5, 1.0, "iqh and iqv must have equal shapes"),
        ((4, 8), 0, 0, 0.5, 1.0, "K must be positive"),
        ((4, 8), 1, 7, 0.5, 1.0, "window must have one value per IQ pulse"),
        ((4, 8), 1, 8, 0.5, 1.0, BOOTSTRAP_MESSAGE),
        ((4, 8), 1, 8, 0.0, 3.0, ROUND_MESSAGE),
    ],
)
def test_process_ray_errors_in_order(shape_v, k, w_len, b, window_scale, message):
    rng = np.random.default_rng(48)
    with raises(ValueError, message):
        ps.processRay_S(iq(rng, 4, 8), iq(rng, *shape_v), np.full(w_len, window_scale), b, k)


def test_process_ray_without_pulses():
    empty = np.zeros((4, 0), np.complex64)
    with raises(ValueError, "window must have one value per IQ pulse"):
        ps.processRay_S(empty, empty, np.zeros(0), 0)


# --- argument checks -------------------------------------------------------------

C64_1 = np.zeros(8, np.complex64)
C64_2 = np.zeros((2, 8), np.complex64)
F64_1 = np.ones(8)

CHECK_CASES = [
    # _computeSingleSpectrum
    ("single", [C64_1.astype(np.complex128), C64_1, F64_1.astype(np.float32)], TypeError, "VH must have dtype complex64"),
    ("single", [C64_1, C64_1.real.copy(), F64_1], TypeError, "VV must have dtype complex64"),
    ("single", [C64_1, C64_1, F64_1.astype(np.float32)], TypeError, "w must have dtype float64"),
    ("single", [C64_2, C64_1.astype(np.complex128), F64_1], ValueError, "VH must have 1 dimensions"),
    ("single", [np.zeros(16, np.complex64)[::2], C64_1, F64_1], ValueError, "VH must be C-contiguous"),
    ("single", [C64_1, C64_1, np.ones((1, 8))], ValueError, "w must have 1 dimensions"),
    ("single", [C64_1, C64_1, np.ones(16)[::2]], ValueError, "w must be C-contiguous"),
    # _computeMultipleSpectra
    ("multiple", [C64_1, C64_2, F64_1], ValueError, "VH must have 2 dimensions"),
    ("multiple", [C64_2, np.asfortranarray(np.zeros((8, 2), np.complex64)), F64_1], ValueError,
     "VV must be C-contiguous"),
    ("multiple", [C64_2, C64_2, np.ones(8, np.int64)], TypeError, "w must have dtype float64"),
    # processRay_S
    ("ray", [C64_2.astype(np.complex128), C64_2, F64_1], TypeError, "iqh must have dtype complex64"),
    ("ray", [C64_2, C64_2.T, F64_1.astype(np.float32)], ValueError, "iqv must be C-contiguous"),
    ("ray", [C64_2, C64_2, F64_1.astype(np.float32)], TypeError, "window must have dtype float64"),
    ("ray", [C64_2, C64_2[None], F64_1], ValueError, "iqv must have 2 dimensions"),
    ("ray", [C64_2, C64_2, F64_1.astype(F64_1.dtype.newbyteorder())], TypeError, "window must have dtype float64"),
]


def call(kind, arrays):
    if kind == "single":
        return ps._computeSingleSpectrum(*arrays, 8, 8, 0.5, -9.0)
    if kind == "multiple":
        return ps._computeMultipleSpectra(*arrays, 5, 8, 8, 0.5, -9.0)
    return ps.processRay_S(*arrays, 0.5, 0)


@pytest.mark.parametrize("kind, arrays, exc, message", CHECK_CASES)
def test_array_checks_in_order(kind, arrays, exc, message):
    with raises(exc, message):
        call(kind, arrays)


@pytest.mark.parametrize(
    "thunk",
    [
        lambda: ps._computeSingleSpectrum(list(C64_1), C64_1, F64_1, 8, 8, 0, 0.3),
        lambda: ps._computeSingleSpectrum(C64_1, C64_1, F64_1, 8.0, 8, 0, 0.3),
        lambda: ps._computeMultipleSpectra(C64_2, C64_2, F64_1, 2, 8, 2**63, 0, 0.3),
        lambda: ps.processRay_S(C64_2, C64_2, F64_1),
        lambda: ps.processRay_S(C64_2, C64_2, None, 0),
    ],
)
def test_argument_matching_type_errors(thunk):
    with pytest.raises(TypeError, match="incompatible function arguments"):
        thunk()


def test_integer_given_for_float_arguments():
    x = iq(np.random.default_rng(49), 8)
    for a, e in zip(ps._computeSingleSpectrum(x, x, F64_1, 8, 8, 0, 1), ps._computeSingleSpectrum(x, x, F64_1, 8, 8, 0.0, 1.0)):
        np.testing.assert_array_equal(a, e)
