"""Lag-product moments of a synthetic scan.

Builds a 360-ray scan of weather echo, runs the per-ray lag products of
``qorm._standard`` and prints, for a few rays, the moments a radar scientist
derives from them next to the simulated truth.
"""

from __future__ import annotations

import time

import numpy as np

from synthetic_scan import Echo, correlated_series, nyquist_velocity, white_noise
from qorm import _standard

N_RAYS, N_PULSES, N_GATES = 360, 64, 400
NOISE_POWER = 1e-3


def weather(azimuth_deg: np.ndarray, gate: np.ndarray) -> Echo:
    az = np.deg2rad(azimuth_deg)[:, None]
    r = gate[None, :] / N_GATES
    shape = np.broadcast(az, r).shape
    return Echo(
        power=np.full(shape, 1.0) * (0.2 + np.exp(-((r - 0.4) / 0.25) ** 2)),
        velocity=9.0 * np.cos(az - np.pi / 4) * np.sqrt(r + 0.05),
        width=np.full(shape, 1.5),
        zdr_db=np.full(shape, 0.5),
        rho_hv=np.full(shape, 0.99),
    )


def main() -> None:
    rng = np.random.default_rng(7)
    va = nyquist_velocity()
    azimuth = np.arange(N_RAYS) + 0.5
    truth = weather(azimuth, np.arange(N_GATES))
    h, v = correlated_series(truth, N_PULSES, va, rng)  # (rays, gates, pulses)
    h += white_noise(h.shape, NOISE_POWER, rng)
    v += white_noise(v.shape, NOISE_POWER, rng)
    # Scan layout: one row per gate, pulses of all rays one after the other.
    iqh = np.ascontiguousarray(h.transpose(1, 0, 2).reshape(N_GATES, -1), dtype=np.complex64)
    iqv = np.ascontiguousarray(v.transpose(1, 0, 2).reshape(N_GATES, -1), dtype=np.complex64)
    starts = np.arange(N_RAYS, dtype=np.int64) * N_PULSES
    bounds = np.stack([starts, starts + N_PULSES], axis=1)

    start = time.perf_counter()
    RH, RV, RX = _standard._processRays(iqh, iqv, bounds, np.array([0, 1], np.int32))
    elapsed = time.perf_counter() - start
    print(f"_processRays: {N_RAYS} rays x {N_PULSES} pulses x {N_GATES} gates in {elapsed * 1e3:.1f} ms")

    power_h = RH[0].real - NOISE_POWER
    power_v = RV.real - NOISE_POWER
    velocity = np.angle(RH[1]) / np.pi * va
    zdr = 10 * np.log10(power_h / power_v)
    rho = np.abs(RX) / np.sqrt(power_h * power_v)

    gate = N_GATES // 2
    print(f"gate {gate}; Nyquist velocity {va:.2f} m/s")
    print(f"{'azimuth':>8} | {'power dB':>17} | {'velocity m/s':>17} | {'ZDR dB':>15} | {'rho_hv':>15}")
    print(f"{'':>8} | {'est':>8} {'true':>8} | {'est':>8} {'true':>8} | {'est':>7} {'true':>7} | {'est':>7} {'true':>7}")
    for ray in range(0, N_RAYS, 45):
        print(f"{azimuth[ray]:8.1f} | {10 * np.log10(power_h[ray, gate]):8.2f} "
              f"{10 * np.log10(truth.power[ray, gate]):8.2f} | {velocity[ray, gate]:8.2f} "
              f"{truth.velocity[ray, gate]:8.2f} | {zdr[ray, gate]:7.2f} {truth.zdr_db[ray, gate]:7.2f} | "
              f"{rho[ray, gate]:7.3f} {truth.rho_hv[ray, gate]:7.3f}")
    error = np.abs(np.angle(np.exp(1j * np.pi * (velocity - truth.velocity) / va))) * va / np.pi
    print(f"scan-wide median |velocity error| {np.median(error):.2f} m/s, median ZDR {np.median(zdr):.2f} dB, "
          f"median rho_hv {np.median(rho):.3f}")


if __name__ == "__main__":
    main()
