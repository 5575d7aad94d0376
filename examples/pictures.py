"""PNG pictures of the demo (matplotlib, Agg backend: no display needed)."""

from __future__ import annotations

from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

GATE_KM = 0.15  # range-gate spacing shown on the axes


def _range_km(n_gates: int) -> np.ndarray:
    return np.arange(n_gates + 1) * GATE_KM


def range_doppler(path: Path, velocity_axis: np.ndarray, spectra, true_velocities: dict[str, np.ndarray],
                  title: str, dpi: int = 110) -> None:
    """Unfiltered H spectrum, class-0 score and filtered H spectrum of one ray, range against velocity."""
    n_gates = spectra.psd_h_db.shape[0]
    step = velocity_axis[1] - velocity_axis[0]
    v_edges = np.append(velocity_axis - step / 2, velocity_axis[-1] + step / 2)
    r_edges = _range_km(n_gates)
    r_mid = (r_edges[:-1] + r_edges[1:]) / 2
    top = np.nanpercentile(spectra.psd_h_db, 99.9)
    panels = [("H spectrum, unfiltered (dB)", spectra.psd_h_db, "viridis", top - 50, top),
              ("class-0 (weather) score", spectra.class0_score, "RdYlBu", 0.0, 1.0),
              ("H spectrum, filtered (dB; white: removed)", spectra.filtered_psd_db, "viridis", top - 50, top)]
    fig, axes = plt.subplots(1, 3, figsize=(13, 5.2), sharey=True, constrained_layout=True)
    for ax, (label, values, cmap, low, high) in zip(axes, panels):
        mesh = ax.pcolormesh(v_edges, r_edges, values, cmap=cmap, vmin=low, vmax=high, shading="flat")
        for (name, v), style in zip(true_velocities.items(), ("w--", "r:")):
            ax.plot(v, r_mid, style, lw=1.5, label=f"true {name} velocity")
        ax.set_title(label)
        ax.set_xlabel("Doppler velocity (m/s)")
        fig.colorbar(mesh, ax=ax, shrink=0.85)
    axes[0].set_ylabel("range (km)")
    axes[0].legend(loc="upper left", fontsize=8, framealpha=0.6)
    fig.suptitle(title)
    fig.savefig(path, dpi=dpi)
    plt.close(fig)


def ppi(path: Path, azimuth_deg: np.ndarray, fields: dict[str, np.ndarray], limit: float, title: str,
        outline: np.ndarray | None = None, dpi: int = 110) -> None:
    """Plan-position pictures of velocity fields (rays, gates), north up, one panel per field,
    coloured from -limit to +limit."""
    order = np.argsort(azimuth_deg)
    az = np.deg2rad(azimuth_deg[order])
    width = np.median(np.diff(az))
    az_edges = np.append(az - width / 2, az[-1] + width / 2)
    n_gates = next(iter(fields.values())).shape[1]
    A, R = np.meshgrid(az_edges, _range_km(n_gates), indexing="ij")
    X, Y = R * np.sin(A), R * np.cos(A)
    fig, axes = plt.subplots(1, len(fields), figsize=(5.2 * len(fields), 5.0), constrained_layout=True)
    for ax, (label, values) in zip(np.atleast_1d(axes), fields.items()):
        mesh = ax.pcolormesh(X, Y, values[order], cmap="RdBu_r", vmin=-limit, vmax=limit, shading="flat")
        if outline is not None:
            ax.contour((X[1:, 1:] + X[:-1, :-1]) / 2, (Y[1:, 1:] + Y[:-1, :-1]) / 2, outline[order].astype(float),
                       levels=[0.5], colors="k", linewidths=0.8)
        ax.set_title(label)
        ax.set_aspect("equal")
        ax.set_xlabel("east (km)")
        ax.set_ylabel("north (km)")
    fig.colorbar(mesh, ax=axes, shrink=0.8, label="radial velocity (m/s), positive away")
    fig.suptitle(title)
    fig.savefig(path, dpi=dpi)
    plt.close(fig)
