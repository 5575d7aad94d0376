"""Removing birds from the Doppler spectra of a synthetic scan.

Simulates a 360-degree scan of rain with a flock of birds over one sector and
range interval, runs the chain of qorm's modules on it (see pipeline.py),
prints the stages' times, how the classifier split the spectral bins and the
velocity error against the simulated truth before and after filtering, and
writes PNG pictures to examples/output/.
"""

from __future__ import annotations

import argparse
import os
import time
from pathlib import Path

import numpy as np

import pictures
from evaluation import BIN_GROUPS, Evaluation, evaluate, most_contaminated_ray
from pipeline import ScanResult, Settings, process_ray, process_scan, StageClock
from qorm import _dopplerAxis
from scene import contaminated_scene
from synthetic_scan import PRF, WAVELENGTH, Scan, ScanGeometry, simulate_scan

OUTPUT = Path(__file__).resolve().parent / "output"


def settings_for(geometry: ScanGeometry, va: float) -> Settings:
    return Settings(pixel_width_deg=geometry.ray_width_deg, swath_pulses=geometry.pulses_per_ray, va=va)


def run(geometry: ScanGeometry, seed: int = 7) -> tuple[Scan, ScanResult, Evaluation, float]:
    start = time.perf_counter()
    scan = simulate_scan(geometry, contaminated_scene, np.random.default_rng(seed))
    simulated = time.perf_counter() - start
    result = process_scan(scan.iqh, scan.iqv, scan.angle, settings_for(geometry, scan.va))
    return scan, result, evaluate(scan, result), simulated


def print_report(scan: Scan, result: ScanResult, evaluation: Evaluation, simulated: float) -> None:
    g = scan.geometry
    resolution = _dopplerAxis.velResolution(g.pulses_per_ray, PRF, WAVELENGTH)
    print(f"scan: {g.n_rays} rays x {g.pulses_per_ray} pulses x {g.n_gates} gates, H and V complex64, "
          f"Nyquist velocity {scan.va:.2f} m/s, Doppler resolution {resolution:.4f} m/s; "
          f"simulated in {simulated:.1f} s; {os.cpu_count()} cores")
    print(f"rays found: {len(result.boundaries)}; contaminated: {int(evaluation.contaminated.sum())} of "
          f"{evaluation.contaminated.size} ray-gates\n")

    print(f"{'stage':<36} {'calls':>6} {'time (s)':>9}")
    for stage, seconds in result.clock.seconds.items():
        print(f"{stage:<36} {result.clock.calls[stage]:>6} {seconds:>9.2f}")
    print(f"{'total':<36} {'':>6} {sum(result.clock.seconds.values()):>9.2f}\n")

    print(f"{'spectral bins (>10 dB above noise)':<40} {'bins':>9} {'class 0':>9} {'class 1':>9} {'neither':>8}")
    for group in BIN_GROUPS:
        c = evaluation.counts[group]
        print(f"{group:<40} {c.bins:>9} {c.share(c.class0):>9.1%} {c.share(c.class1):>9.1%} "
              f"{c.share(c.neither):>8.1%}")

    print(f"\n{'median |velocity error| (m/s)':<40} {'outside region':>15} {'inside region':>14}")
    for label, (outside, inside) in evaluation.median_error.items():
        print(f"{label:<40} {outside:>15.2f} {inside:>14.2f}")


def draw(scan: Scan, result: ScanResult, evaluation: Evaluation) -> list[Path]:
    OUTPUT.mkdir(exist_ok=True)
    g = scan.geometry
    ray = most_contaminated_ray(evaluation)
    spectra = process_ray(scan.iqh, scan.iqv, result.boundaries, ray, settings_for(g, scan.va), StageClock())
    block = evaluation.ray_block[ray]
    axis = _dopplerAxis.velocityAxis(g.pulses_per_ray, np.float64(scan.va), True)
    inside = scan.echoes["birds"].power[block] > 0
    truth = {"weather": scan.echoes["weather"].velocity[block],
             "birds": np.where(inside, scan.echoes["birds"].velocity[block], np.nan)}
    doppler = OUTPUT / "range_doppler.png"
    pictures.range_doppler(doppler, axis, spectra, truth,
                           f"ray at azimuth {result.centres[ray]:.1f} deg: birds from "
                           f"{np.argmax(inside) * pictures.GATE_KM:.0f} km to "
                           f"{(len(inside) - np.argmax(inside[::-1])) * pictures.GATE_KM:.0f} km")
    ppi = OUTPUT / "ppi_velocity.png"
    limit = 5.0 * np.ceil(np.abs(evaluation.true_velocity).max() / 5.0)
    pictures.ppi(ppi, result.centres, {"true weather velocity": evaluation.true_velocity,
                                       "before filtering (spectral mean)": result.v_spectral,
                                       "after filtering (spectral mean)": result.v_filtered},
                 limit, "radial velocity; black outline: birds", outline=evaluation.contaminated)
    return [doppler, ppi]


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rays", type=int, default=360)
    parser.add_argument("--gates", type=int, default=1000)
    parser.add_argument("--pulses", type=int, default=64)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    start = time.perf_counter()
    geometry = ScanGeometry(n_rays=args.rays, pulses_per_ray=args.pulses, n_gates=args.gates)
    scan, result, evaluation, simulated = run(geometry, args.seed)
    print_report(scan, result, evaluation, simulated)
    paths = draw(scan, result, evaluation)
    print("\npictures: " + ", ".join(str(p.relative_to(Path.cwd())) if p.is_relative_to(Path.cwd()) else str(p)
                                    for p in paths))
    print(f"demo finished in {time.perf_counter() - start:.1f} s")


if __name__ == "__main__":
    main()
