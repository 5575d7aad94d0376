"""Synthetic dual-polarisation IQ data of a radar scan.

Each range gate's echo is made the standard way for weather-radar
simulation: a Gaussian Doppler power spectrum (power, mean velocity,
spectrum width) is sampled on the pulse-count frequency grid, multiplied by
random complex Gaussian amplitudes and turned into a time series with an
inverse FFT. The V channel shares the H series to the degree of the co-polar
correlation and is scaled by the differential reflectivity; white noise is
added to both.

A scan is an antenna sweeping 360 degrees at a constant rate with one angle
per pulse: ray k is the block of pulses k * P ... (k + 1) * P - 1, whose
echoes are simulated from the scene at the block's centre azimuth.
"""

from __future__ import annotations

from dataclasses import dataclass
from typing import Callable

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

    def __getitem__(self, index) -> "Echo":
        return Echo(self.power[index], self.velocity[index], self.width[index], self.zdr_db[index],
                    self.rho_hv[index])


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


@dataclass(frozen=True)
class ScanGeometry:
    n_rays: int = 360
    pulses_per_ray: int = 64
    n_gates: int = 1000
    jitter_deg: float = 0.002  # standard deviation of the pointing angle per pulse
    noise_power: float = 1e-3

    @property
    def n_pulses(self) -> int:
        return self.n_rays * self.pulses_per_ray

    @property
    def ray_width_deg(self) -> float:
        return 360.0 / self.n_rays

    def ray_azimuths(self) -> np.ndarray:
        """Centre azimuth of every ray's block of pulses, in degrees."""
        return (np.arange(self.n_rays) + 0.5) * self.ray_width_deg


@dataclass
class Scan:
    geometry: ScanGeometry
    angle: np.ndarray  # float32 degrees in [0, 360), one per pulse
    iqh: np.ndarray  # complex64 (gates, pulses)
    iqv: np.ndarray
    echoes: dict[str, Echo]  # name -> per-ray, per-gate parameters (rays, gates)
    va: float


# A scene maps (ray azimuths in degrees, gate indices) to named echoes of shape (rays, gates).
Scene = Callable[[np.ndarray, np.ndarray], dict[str, Echo]]


def pointing_angles(geometry: ScanGeometry, rng: np.random.Generator) -> np.ndarray:
    """Constant rotation rate, one angle per pulse, with a little jitter."""
    nominal = (np.arange(geometry.n_pulses) + 0.5) * (360.0 / geometry.n_pulses)
    jittered = nominal + rng.normal(0.0, geometry.jitter_deg, geometry.n_pulses)
    return np.mod(jittered, 360.0).astype(np.float32)


def simulate_scan(geometry: ScanGeometry, scene: Scene, rng: np.random.Generator,
                  rays_per_chunk: int = 30) -> Scan:
    """IQ data of every echo of the scene plus white noise, in scan layout
    (one row per gate, the pulses of all rays one after the other)."""
    va = nyquist_velocity()
    P = geometry.pulses_per_ray
    echoes = scene(geometry.ray_azimuths(), np.arange(geometry.n_gates))
    iqh = np.empty((geometry.n_gates, geometry.n_pulses), np.complex64)
    iqv = np.empty_like(iqh)
    # Chunks of rays keep the complex128 working arrays small.
    for first in range(0, geometry.n_rays, rays_per_chunk):
        rays = slice(first, min(first + rays_per_chunk, geometry.n_rays))
        shape = (rays.stop - rays.start, geometry.n_gates, P)
        h = white_noise(shape, geometry.noise_power, rng)
        v = white_noise(shape, geometry.noise_power, rng)
        for echo in echoes.values():
            present = echo.power[rays] > 0  # only gates where the echo exists are simulated
            eh, ev = correlated_series(echo[rays][present], P, va, rng)
            h[present] += eh
            v[present] += ev
        columns = slice(rays.start * P, rays.stop * P)
        iqh[:, columns] = h.transpose(1, 0, 2).reshape(geometry.n_gates, -1)
        iqv[:, columns] = v.transpose(1, 0, 2).reshape(geometry.n_gates, -1)
    return Scan(geometry, pointing_angles(geometry, rng), iqh, iqv, echoes, va)
