"""The pipeline's results against the simulated truth."""

from __future__ import annotations

from dataclasses import dataclass

import numpy as np

from pipeline import ScanResult
from qorm import _maskedArrays
from synthetic_scan import Scan, gaussian_spectrum

SIGNAL_TO_NOISE = 10.0  # a bin counts as an echo's when its power is this far above the noise


@dataclass
class BinCounts:
    bins: int = 0
    class0: int = 0
    class1: int = 0
    neither: int = 0

    def add(self, winning_class: np.ndarray) -> None:
        self.bins += winning_class.size
        self.class0 += int(np.count_nonzero(winning_class == 0))
        self.class1 += int(np.count_nonzero(winning_class == 1))
        self.neither += int(np.count_nonzero(winning_class == -1))

    def share(self, count: int) -> float:
        return count / self.bins if self.bins else float("nan")


BIN_GROUPS = ("weather only, outside the region", "weather-dominated, inside the region",
              "bird-dominated, inside the region")
ESTIMATORS = {"lag-1 (pulse pair)": "v_lag", "spectral mean, unfiltered": "v_spectral",
              "spectral mean, filtered": "v_filtered"}


@dataclass
class Evaluation:
    ray_block: np.ndarray  # per ray: the block of pulses, hence the truth row, it was cut from
    contaminated: np.ndarray  # (rays, gates) bool: birds present
    true_velocity: np.ndarray  # (rays, gates) weather velocity
    counts: dict[str, BinCounts]
    class1_per_ray: np.ndarray  # bird-dominated bins that class 1 took, per ray
    median_error: dict[str, tuple[float, float]]  # estimator -> (outside, inside the region)


def ray_blocks(result: ScanResult, pulses_per_ray: int) -> np.ndarray:
    """The block of each ray's centre pulse (the middle of its sector's run)."""
    first, last = result.boundaries[:, 0], result.boundaries[:, 1]
    return (first + (last - first + 1) // 2) // pulses_per_ray


def spectrum_columns(echo, n_bins: int, va: float) -> np.ndarray:
    """True power per bin in the fft-shifted column order of the spectra."""
    return np.fft.fftshift(gaussian_spectrum(echo, n_bins, va), axes=-1)


def folded(dv: np.ndarray, va: float) -> np.ndarray:
    return np.mod(dv + va, 2.0 * va) - va


def count_bins(scan: Scan, result: ScanResult, blocks: np.ndarray):
    n_bins = result.winning_class.shape[-1]
    floor = SIGNAL_TO_NOISE * scan.geometry.noise_power / n_bins
    counts = {group: BinCounts() for group in BIN_GROUPS}
    class1_per_ray = np.zeros(len(blocks))
    weather, birds = scan.echoes["weather"], scan.echoes["birds"]
    for ray, block in enumerate(blocks):
        w = spectrum_columns(weather[block], n_bins, scan.va)
        b = spectrum_columns(birds[block], n_bins, scan.va)
        inside = (birds.power[block] > 0)[:, None]
        won = result.winning_class[ray]
        bird_bins = inside & (b > floor) & (b > w)
        counts[BIN_GROUPS[0]].add(won[~inside & (w > floor)])
        counts[BIN_GROUPS[1]].add(won[inside & (w > floor) & (w >= b)])
        counts[BIN_GROUPS[2]].add(won[bird_bins])
        class1_per_ray[ray] = np.count_nonzero(won[bird_bins] == 1)
    return counts, class1_per_ray


def evaluate(scan: Scan, result: ScanResult) -> Evaluation:
    blocks = ray_blocks(result, scan.geometry.pulses_per_ray)
    contaminated = scan.echoes["birds"].power[blocks] > 0
    true_velocity = scan.echoes["weather"].velocity[blocks]
    counts, class1_per_ray = count_bins(scan, result, blocks)
    errors = {}
    for label, name in ESTIMATORS.items():
        error = np.abs(folded(getattr(result, name) - true_velocity, scan.va))
        errors[label] = tuple(float(np.nanmedian(_maskedArrays.get_masked_float2d(error, region)))
                              for region in (~contaminated, contaminated))
    return Evaluation(blocks, contaminated, true_velocity, counts, class1_per_ray, errors)


def most_contaminated_ray(evaluation: Evaluation) -> int:
    """The ray in which class 1 took the most bird-dominated bins."""
    return _maskedArrays.nanargmax(evaluation.class1_per_ray)
