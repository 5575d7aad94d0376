"""Scatter classification of a ray: the module against vectorised NumPy.

Run with the built package on the path:
    PYTHONPATH=build/python .venv/bin/python bench/bench_classifier.py
"""

from __future__ import annotations

import warnings

import numpy as np
from numpy.lib.stride_tricks import sliding_window_view

from harness import Case, run
from qorm import _scatterClassifier as sc

ROWS, COLS = 1000, 64
PTS, STRENGTH, VA = 9, 8.0, 10.0

# (kind, p1, p2, p3, p4) by class, field; kind 0 falling, 1 trapezoid, 2 rising.
SHAPES = (
    ((1, -1.5, 1.0, 2.0, 4.0), (2, 0.79, 0.98), (0, 0.6, 5.0), (0, 0.00025, 0.027)),
    ((1, -19.0, -7.4, 1.7, 10.6), (1, 0.0, 0.3, 0.94, 0.99), (2, 0.4, 7.1), (2, 0.0001, 0.027)),
)
WEIGHTS = ((0.25, 0.25, 0.25, 0.25), (0.1, 0.25, 0.4, 0.25))


def numpy_variance(field: np.ndarray, pts: int) -> np.ndarray:
    left = pts // 2
    padded = np.pad(field, ((0, 0), (left, pts - left - 1)), constant_values=np.nan)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        return np.nanvar(sliding_window_view(padded, pts, axis=1), axis=2)


def numpy_membership(x: np.ndarray, shape) -> np.ndarray:
    kind, p1, p2, *rest = shape
    rising = np.clip((x - p1) / (p2 - p1), 0, 1)
    if kind == 0:
        y = 1 - rising
    elif kind == 2:
        y = rising
    else:
        p3, p4 = rest
        y = np.minimum(rising, np.clip(1 - (x - p3) / (p4 - p3), 0, 1))
        y[x >= p4] = 0
    return y


def numpy_ray_s(psd, zdr, rhohv):
    zdr_v, rhohv_v = numpy_variance(zdr, PTS), numpy_variance(rhohv, PTS)
    fields = (zdr, rhohv, zdr_v, rhohv_v)
    s0, s1 = (np.clip(sum(w * numpy_membership(f, s) for w, f, s in zip(WEIGHTS[c], fields, SHAPES[c])), 0, 1)
              for c in (0, 1))
    with np.errstate(divide="ignore", invalid="ignore"):
        filtered = 10 * np.log10(10 ** (psd / 10) * s0 ** STRENGTH)
        return zdr_v, rhohv_v, s0, s0 / (s0 + s1), filtered


def fold(x, va):
    s = x + va
    d = va + va
    return (s - np.floor(s / d) * d) - va


def numpy_ray_m(filtered_db, psd_db, lag, va=VA):
    rows, cols = filtered_db.shape
    F, H = 10 ** (filtered_db / 10), 10 ** (psd_db / 10)
    axis = np.linspace(va, -va, cols)
    gaps = np.isnan(F)
    total_power = np.nansum(F, axis=1)
    valid = ~gaps.all(axis=1) & ~np.isnan(lag) & (total_power >= 1e-10)
    peak = axis[np.argmax(np.where(gaps, -np.inf, F), axis=1)]
    offsets = fold(axis[None, :] - peak[:, None], va)
    with np.errstate(invalid="ignore", divide="ignore"):
        v = fold(np.nansum(offsets * F, axis=1) / total_power + peak, va)
    v = np.where(valid, v, np.nan)
    iv = np.argmin(np.abs(axis[None, :] - np.nan_to_num(v)[:, None]), axis=1)
    iu = np.argmin(np.abs(axis[None, :] - np.nan_to_num(lag)[:, None]), axis=1)
    lo, hi = np.minimum(iv, iu)[:, None], np.maximum(iv, iu)[:, None]
    c = np.arange(cols)[None, :]
    inside, outside = (c >= lo) & (c <= hi), (c <= lo) | (c >= hi)
    H_valid = np.where(np.isnan(H), np.inf, H)
    inner = np.where(inside, H_valid, np.inf).min(axis=1)
    outer = np.where(outside, H_valid, np.inf).min(axis=1)
    share_in = (gaps & inside).sum(axis=1) / (hi - lo + 1)[:, 0]
    share_out = (gaps & outside).sum(axis=1) / (lo + 1 + cols - hi)[:, 0]
    across = (iv != iu) & (inner < outer) & (share_in >= share_out)
    delta = v - lag
    delta = np.where(across, np.where(v > lag, v - (2 * va + lag), (v + 2 * va) - lag), delta)
    return v, np.where(np.isnan(v), 0.0, delta)


def spectra(rng):
    psd = rng.uniform(-10, 50, (ROWS, COLS))
    zdr = rng.normal(1, 2, (ROWS, COLS))
    rhohv = rng.uniform(0.7, 1.0, (ROWS, COLS))
    filtered = np.where(rng.random((ROWS, COLS)) < 0.3, np.nan, psd)
    lag = rng.uniform(-VA, VA, ROWS)
    return psd, zdr, rhohv, filtered, lag


def cases_for(dtype):
    psd, zdr, rhohv, filtered, lag = (a.astype(dtype) for a in spectra(np.random.default_rng(0)))
    size = f"{ROWS} gates x {COLS} bins, {np.dtype(dtype).name}"
    yield Case("_scatterClassifier.processRay_S", size, lambda: sc.processRay_S(psd, zdr, rhohv, PTS, STRENGTH),
               lambda: numpy_ray_s(psd, zdr, rhohv), {"window": f"pts={PTS}, sliding variance in both"})
    yield Case("_scatterClassifier.processRay_M", size, lambda: sc.processRay_M(filtered, psd, lag, VA, False),
               lambda: numpy_ray_m(filtered, psd, lag))


def benchmarks():
    for dtype in (np.float64, np.float32):
        yield from cases_for(dtype)


if __name__ == "__main__":
    run(benchmarks())
