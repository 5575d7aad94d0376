"""The demo's scene: widespread rain with one embedded cell, and a flock of
migrating birds over one sector and range interval.

Positions are given as fractions of the maximum range so that the scene
keeps its shape at any number of range gates.
"""

from __future__ import annotations

from dataclasses import dataclass

import numpy as np

from synthetic_scan import Echo


@dataclass(frozen=True)
class Region:
    """Azimuth sector (degrees, low < high) by range interval (fractions of the maximum range)."""

    az_low: float = 100.0
    az_high: float = 160.0
    range_low: float = 0.25
    range_high: float = 0.6

    def contains(self, azimuth_deg: np.ndarray, range_fraction: np.ndarray) -> np.ndarray:
        az = np.asarray(azimuth_deg)[:, None]
        r = np.asarray(range_fraction)[None, :]
        return (self.az_low <= az) & (az < self.az_high) & (self.range_low <= r) & (r < self.range_high)


BIRD_REGION = Region()


def weather(azimuth_deg: np.ndarray, range_fraction: np.ndarray) -> Echo:
    """Stratiform rain with a convective cell; a wind that strengthens and veers with range."""
    az = np.deg2rad(azimuth_deg)[:, None]
    r = range_fraction[None, :]
    x, y = r * np.sin(az), r * np.cos(az)
    cell = np.exp(-((x - 0.45) ** 2 + (y + 0.1) ** 2) / (2 * 0.08**2))
    shape = np.broadcast(az, r).shape
    speed = 8.0 + 10.0 * r
    towards = np.deg2rad(150.0 + 30.0 * r)
    return Echo(
        power=np.broadcast_to(0.08 + 0.3 * (1.0 - r) + 3.0 * cell, shape).copy(),
        velocity=speed * np.cos(az - towards),
        width=np.broadcast_to(1.5 + 0.5 * r, shape).copy(),
        zdr_db=np.full(shape, 0.5),
        rho_hv=np.full(shape, 0.99),
    )


def birds(azimuth_deg: np.ndarray, range_fraction: np.ndarray, region: Region = BIRD_REGION) -> Echo:
    """Birds heading north-west at 10 m/s: strong, wide spectra, high ZDR, low correlation."""
    az = np.deg2rad(azimuth_deg)[:, None]
    inside = region.contains(azimuth_deg, range_fraction)
    shape = inside.shape
    return Echo(
        power=np.where(inside, 1.2, 0.0),
        velocity=np.broadcast_to(10.0 * np.cos(az - np.deg2rad(300.0)), shape).copy(),
        width=np.full(shape, 4.0),
        zdr_db=np.full(shape, 6.0),
        rho_hv=np.full(shape, 0.5),
    )


def contaminated_scene(azimuth_deg: np.ndarray, gates: np.ndarray) -> dict[str, Echo]:
    range_fraction = (gates + 0.5) / len(gates)
    return {"weather": weather(azimuth_deg, range_fraction), "birds": birds(azimuth_deg, range_fraction)}
