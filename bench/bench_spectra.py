"""processRay_S against the same bootstrapped spectra in vectorised NumPy."""

from __future__ import annotations

import numpy as np

from harness import Case, run
from qorm import _polSpectra


def wrap_factors(iqh: np.ndarray, iqv: np.ndarray) -> tuple[np.ndarray, np.ndarray]:
    ends = np.stack([iqh[:, -1], iqh[:, 0], iqv[:, -1], iqv[:, 0]])
    keep = np.all(np.abs(ends) >= 1e-30, axis=0)
    h0, hl, v0, vl = (x.astype(np.complex128) for x in ends[[1, 0, 3, 2]])
    with np.errstate(all="ignore"):
        a = np.where(keep, 0.5 * (h0 / hl + v0 / vl), 1.0)
        b = np.where(keep, 0.5 * (hl / h0 + vl / v0), 1.0)
    return a, b


def window_ffts(x, a, b, o, starts, window, nft):
    """FFTs of the chosen windows of every gate: (gates, windows, nft)."""
    m = x.shape[1]
    s = 0 if o == 0 else m - o
    wide = x.astype(np.complex128)
    ext = np.concatenate([a[:, None] * wide[:, s : m - 1], wide, b[:, None] * wide[:, 1:o]], axis=1)
    windows = np.lib.stride_tricks.sliding_window_view(ext, m, axis=1)
    if starts is not None:
        windows = np.take_along_axis(windows, starts[:, :, None], axis=1)
    power = np.sum(np.abs(x) ** 2, axis=1, dtype=np.float64)
    energy = np.sum(windows.real**2 + windows.imag**2, axis=2)
    gain = np.sqrt(power[:, None] / np.maximum(energy, 1e-30))
    tapered = (windows * (gain[:, :, None] * window)).astype(np.complex64)
    return np.fft.fft(tapered, n=nft, axis=2)


def numpy_process_ray(iqh, iqv, window, n_bootstraps, k, nft, rng):
    nk, m = iqh.shape
    r = 0.5 - 0.5 * np.sqrt(np.sum(window**2) / m)
    o = int(np.rint(m * r))
    nwin = m if o == 0 else 2 * o - 1
    starts = None if n_bootstraps == 0 else rng.integers(0, nwin, size=(nk, int(n_bootstraps)))
    g = nwin if starts is None else int(n_bootstraps)
    a, b = wrap_factors(iqh, iqv)
    xh = window_ffts(iqh, a, b, o, starts, window, nft)
    xv = window_ffts(iqv, a, b, o, starts, window, nft)
    d = np.sum(window**2) * g
    shift = np.fft.fftshift
    shh = shift(np.sum(xh.real**2 + xh.imag**2, axis=1, dtype=np.float64), axes=1) / d
    svv = shift(np.sum(xv.real**2 + xv.imag**2, axis=1, dtype=np.float64), axes=1) / d
    shv = shift(np.sum(xh.astype(np.complex128) * np.conj(xv), axis=1), axes=1) / d
    nr = nk // k
    hh, vv, hv = (x[: nr * k].reshape(nr, k, -1).mean(axis=1) for x in (shh, svv, shv))
    s = 1.0 - r
    bf = s**-3.3 - 2 * s**1.1 if k == 1 else s**-4.5 - s**-2.1
    f = 1.0 / (k * bf)
    with np.errstate(all="ignore"):
        zdr = np.where(vv < 1e-30, np.nan, hh / vv)
        q = np.sqrt(vv * hh)
        rho = np.where((vv < 1e-30) | (q < 1e-30), np.nan, np.abs(hv) / q)
        e = np.maximum(rho**2, 1e-30)
        zdr_c = (1 - (1 - e) * f) * zdr
        rho_c = (1 - (1 - e) ** 2 / (e * 4.0) * f) * rho
        zdr_c[zdr_c < 0] = np.nan
        rho_c[rho_c < 0] = 0.0
        return 10 * np.log10(hh), 10 * np.log10(vv), 10 * np.log10(zdr_c), rho_c


def benchmarks():
    rng = np.random.default_rng(0)
    gates, pulses, nft = 1000, 64, 64
    shape = (gates, pulses)
    iqh = (rng.standard_normal(shape) + 1j * rng.standard_normal(shape)).astype(np.complex64)
    iqv = (0.7 * iqh + 0.3 * (rng.standard_normal(shape) + 1j * rng.standard_normal(shape))).astype(np.complex64)
    window = np.hanning(pulses)
    for n_bootstraps in (0, 100):
        yield Case(
            "_polSpectra.processRay_S",
            f"{gates} gates x {pulses} pulses, NFT {nft}, B {n_bootstraps}",
            lambda b=n_bootstraps: _polSpectra.processRay_S(iqh, iqv, window, b, 1, nft),
            lambda b=n_bootstraps: numpy_process_ray(iqh, iqv, window, b, 1, nft, rng),
        )


if __name__ == "__main__":
    run(benchmarks())
