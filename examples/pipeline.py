"""The processing chain of one scan, module by module.

    _pulseSectors.findPulseBoundaries    pulses -> angular sectors (rays)
    per ray:
      _iqSubset.subsetIQcpp              the ray's window of H and V pulses
      _standard._processRays             lag products -> lag-1 (pulse-pair) velocity
      _polSpectra.processRay_S           spectral power, ZDR and rho_hv per gate and bin
      _scatterClassifier.processRay_S    class scores per bin, filtered H spectrum
      _scatterClassifier.processRay_M    spectral mean velocity, filtered and unfiltered
"""

from __future__ import annotations

import time
from collections import defaultdict
from dataclasses import dataclass, field

import numpy as np

from qorm import _iqSubset, _polSpectra, _pulseSectors, _scatterClassifier, _standard

LAGS = np.array([0, 1], np.int32)


@dataclass(frozen=True)
class Settings:
    pixel_width_deg: float  # angular step of the rays
    swath_pulses: int  # pulses per ray window, also the number of Doppler bins
    va: float  # Nyquist velocity, m/s
    n_bootstraps: float = 0.0  # 0: every bootstrap window once, repeatable
    variance_pts: int = 9  # bins of the sliding ZDR and rho_hv variances
    filter_strength: float = 8.0  # exponent of the weather score in the filter

    @property
    def beam_overlap_deg(self) -> float:
        # Sectors reach half a step into each neighbour, so a ray's centre
        # pulse lies mid-sector whatever the jitter.
        return self.pixel_width_deg / 2.0


@dataclass
class StageClock:
    """Calls and wall time per stage."""

    calls: dict[str, int] = field(default_factory=lambda: defaultdict(int))
    seconds: dict[str, float] = field(default_factory=lambda: defaultdict(float))

    def timed(self, stage: str, fn, *args, **kwargs):
        start = time.perf_counter()
        result = fn(*args, **kwargs)
        self.seconds[stage] += time.perf_counter() - start
        self.calls[stage] += 1
        return result


@dataclass
class RaySpectra:
    """Everything the chain computes for one ray (rows: gates, columns: Doppler bins)."""

    psd_h_db: np.ndarray
    zdr_db: np.ndarray
    rho_hv: np.ndarray
    class0_score: np.ndarray
    class_ratio: np.ndarray
    filtered_psd_db: np.ndarray
    v_lag: np.ndarray  # per gate
    v_spectral: np.ndarray
    v_filtered: np.ndarray
    velocity_delta: np.ndarray


@dataclass
class ScanResult:
    """Per-ray results of the whole scan, rays in sector order."""

    boundaries: np.ndarray  # (rays, 2) first and last pulse of each sector
    centres: np.ndarray  # sector centre azimuths, degrees
    v_lag: np.ndarray  # (rays, gates)
    v_spectral: np.ndarray
    v_filtered: np.ndarray
    velocity_delta: np.ndarray
    winning_class: np.ndarray  # (rays, gates, bins) int8: 0 or 1, -1 where the ratio is NaN
    clock: StageClock


def find_rays(angle: np.ndarray, settings: Settings, clock: StageClock):
    """Sectors of the scan; a scan that ends where it started meets its first
    sector again, which is dropped."""
    boundaries, centres = clock.timed("_pulseSectors.findPulseBoundaries", _pulseSectors.findPulseBoundaries,
                                      angle, settings.pixel_width_deg, settings.beam_overlap_deg)
    _, first = np.unique(centres, return_index=True)
    keep = np.sort(first)
    return np.ascontiguousarray(boundaries[keep]), centres[keep]


def process_ray(iqh, iqv, boundaries, ray: int, settings: Settings, clock: StageClock) -> RaySpectra:
    n_rays = len(boundaries)
    gates = np.array([0, iqh.shape[0] - 1], np.int64)

    def window(iq):
        subset, _, _ = clock.timed("_iqSubset.subsetIQcpp", _iqSubset.subsetIQcpp, iq, ray, n_rays, True,
                                   boundaries, gates, swathPulses=settings.swath_pulses)
        return subset

    h, v = window(iqh), window(iqv)
    whole = np.array([[0, h.shape[1]]], np.int64)
    RH, _, _ = clock.timed("_standard._processRays", _standard._processRays, h, v, whole, LAGS)
    v_lag = np.angle(RH[1, 0]) / np.pi * settings.va

    taper = np.hanning(h.shape[1])  # a window cut at the scan's edge is shorter
    psd_h_db, _, zdr_db, rho_hv = clock.timed("_polSpectra.processRay_S", _polSpectra.processRay_S, h, v, taper,
                                              settings.n_bootstraps, K=1, NFT=settings.swath_pulses)
    _, _, class0_score, class_ratio, filtered = clock.timed(
        "_scatterClassifier.processRay_S", _scatterClassifier.processRay_S, psd_h_db, zdr_db, rho_hv,
        pts=settings.variance_pts, filterStrength=settings.filter_strength)
    # Columns run from -va to +va (fft-shifted order): an ascending axis.
    v_filtered, delta = clock.timed("_scatterClassifier.processRay_M", _scatterClassifier.processRay_M,
                                    filtered, psd_h_db, v_lag, settings.va, True)
    v_spectral, _ = clock.timed("_scatterClassifier.processRay_M", _scatterClassifier.processRay_M,
                                psd_h_db, psd_h_db, v_lag, settings.va, True)
    return RaySpectra(psd_h_db, zdr_db, rho_hv, class0_score, class_ratio, filtered, v_lag, v_spectral,
                      v_filtered, delta)


def winning(class_ratio: np.ndarray) -> np.ndarray:
    """Class 0 wins a bin when it holds at least half of the two scores."""
    return np.select([class_ratio >= 0.5, class_ratio < 0.5], [0, 1], -1).astype(np.int8)


def process_scan(iqh, iqv, angle, settings: Settings) -> ScanResult:
    clock = StageClock()
    boundaries, centres = find_rays(angle, settings, clock)
    n_rays, n_gates = len(boundaries), iqh.shape[0]
    velocities = {name: np.empty((n_rays, n_gates)) for name in ("v_lag", "v_spectral", "v_filtered",
                                                                 "velocity_delta")}
    winning_class = np.empty((n_rays, n_gates, settings.swath_pulses), np.int8)
    for ray in range(n_rays):
        spectra = process_ray(iqh, iqv, boundaries, ray, settings, clock)
        for name, values in velocities.items():
            values[ray] = getattr(spectra, name)
        winning_class[ray] = winning(spectra.class_ratio)
    return ScanResult(boundaries, centres, **velocities, winning_class=winning_class, clock=clock)
