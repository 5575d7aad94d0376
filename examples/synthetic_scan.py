"""Synthetic dual-polarisation IQ data of a radar scan.

Each range gate's echo is made the standard way for weather-radar
simulation: a Gaussian Doppler power spectrum (power, mean velocity,
spectrum width) is sampled on the pulse-count frequency grid, multiplied by
random complex Gaussian amplitudes and turned into a time series with an
inverse FFT. The V channel shares the H series to the degree of the co-polar
correlation and is scaled by the differential reflectivity; white noise is
added to both.
"""

from __future__ import annotations

from dataclasses import dataclass

import numpy as np

WAVELENGTH = 0.0308  # m (X band)
PRF = 4000.0  # Hz


def nyquist_velocity(prf: float = PRF, wavelength: float = WAVELENGTH) -> float:
    return wavelength * prf / 4.0


@dataclass
class Echo:
    """Per-gate parameters of one scatterer population, arrays of equal shape."""

    power: np.ndarray  # linear, per pulse
    velocity: np.ndarray  # m/s, positive: Doppler phase advancing with time
    width: np.ndarray  # m/s
    zdr_db: np.ndarray
    rho_hv: np.ndarray


def gaussian_spectrum(echo: Echo, n_pulses: int, va: float) -> np.ndarray:
    """Power per Doppler bin in FFT order (bin k at frequency k / n_pulses),
    aliased over neighbouring Nyquist intervals, normalised to echo.power."""
    k = np.fft.fftfreq(n_pulses) * n_pulses  # signed bin index
    bin_velocity = k * (2.0 * va / n_pulses)
    v = echo.velocity[..., None]
    w = np.maximum(echo.width[..., None], 1e-3)
    shape = sum(np.exp(-0.5 * ((bin_velocity + fold * 2.0 * va - v) / w) ** 2) for fold in (-1, 0, 1))
    shape /= shape.sum(axis=-1, keepdims=True)
    return echo.power[..., None] * shape


def correlated_series(echo: Echo, n_pulses: int, va: float, rng: np.random.Generator):
    """H and V time series (..., n_pulses) of one echo, complex128."""
    spectrum = gaussian_spectrum(echo, n_pulses, va)
    amplitude = np.sqrt(spectrum * n_pulses)

    def series():
        noise = (rng.standard_normal(spectrum.shape) + 1j * rng.standard_normal(spectrum.shape)) / np.sqrt(2.0)
        return np.fft.ifft(amplitude * noise, axis=-1) * np.sqrt(n_pulses)

    h = series()
    independent = series()
    rho = echo.rho_hv[..., None]
    v = (rho * h + np.sqrt(1.0 - rho**2) * independent) / np.sqrt(10.0 ** (echo.zdr_db[..., None] / 10.0))
    return h, v


def white_noise(shape, power: float, rng: np.random.Generator) -> np.ndarray:
    return (rng.standard_normal(shape) + 1j * rng.standard_normal(shape)) * np.sqrt(power / 2.0)
