"""Lag products of a scan: the native modules against vectorised NumPy."""

from __future__ import annotations

import time

import numpy as np

from harness import Case, run
from qorm import _lagCorrelation, _standard

N_RAYS, N_PULSES, N_RANGES = 360, 64, 1000
LAGS = np.array([0, 1, 2], np.int32)


def scan(seed: int = 1):
    rng = np.random.default_rng(seed)
    shape = (N_RANGES, N_RAYS * N_PULSES)
    iqh = (rng.standard_normal(shape) + 1j * rng.standard_normal(shape)).astype(np.complex64)
    iqv = (rng.standard_normal(shape) + 1j * rng.standard_normal(shape)).astype(np.complex64)
    starts = np.arange(N_RAYS, dtype=np.int64) * N_PULSES
    bounds = np.stack([starts, starts + N_PULSES], axis=1)
    return iqh, iqv, bounds


def numpy_lag_product(x1, x2, lag):
    """Mean lag product over the last axis, for a stack of windows."""
    n = x1.shape[-1]
    if lag >= 0:
        products = x1[..., lag:] * np.conj(x2[..., : n - lag])
    else:
        products = x1[..., : n + lag] * np.conj(x2[..., -lag:])
    return products.sum(axis=-1) / n


def numpy_process_rays(iqh, iqv, bounds, lags):
    # Equal-length windows: gather them into (rays, ranges, pulses) stacks.
    index = bounds[:, :1] + np.arange(bounds[0, 1] - bounds[0, 0])
    h = iqh[:, index].astype(np.complex128).transpose(1, 0, 2)
    v = iqv[:, index].astype(np.complex128).transpose(1, 0, 2)
    RH = np.stack([numpy_lag_product(h, h, int(lag)) for lag in lags])
    return RH, numpy_lag_product(v, v, 0), numpy_lag_product(h, v, 0)


def pool_overhead_share(repeat: int = 200) -> float:
    """Share of _processRays time spent building and joining pools.

    A 1 x 1 ray costs almost nothing but its pools (one ray pool plus one
    pool per lag product), so its time scaled to the scan's pool count
    estimates the threading overhead.
    """
    iq = np.ones((1, 1), np.complex64)
    one_ray = np.array([[0, 1]], np.int64)
    start = time.perf_counter()
    for _ in range(repeat):
        _standard._processRays(iq, iq, one_ray, np.zeros(0, np.int32))
    two_pools = (time.perf_counter() - start) / repeat / 3  # ray pool, RV pool, RX pool
    pools_per_scan = 1 + N_RAYS * (2 + len(LAGS))
    iqh, iqv, bounds = scan()
    start = time.perf_counter()
    _standard._processRays(iqh, iqv, bounds, LAGS)
    total = time.perf_counter() - start
    return min(1.0, two_pools * pools_per_scan / total)


def benchmarks():
    iqh, iqv, bounds = scan()
    size = f"{N_RAYS} rays x {N_PULSES} pulses x {N_RANGES} gates, lags {LAGS.tolist()}"
    yield Case("_standard._processRays", size,
               lambda: _standard._processRays(iqh, iqv, bounds, LAGS),
               lambda: numpy_process_rays(iqh, iqv, bounds, LAGS),
               {"pool create/join share": f"{pool_overhead_share():.1%}"})
    ray = np.ascontiguousarray(iqh[:, :N_PULSES])
    yield Case("_lagCorrelation.computeRay_M", f"1 ray: {N_RANGES} gates x {N_PULSES} pulses, lag 1",
               lambda: _lagCorrelation.computeRay_M(ray, ray, 1),
               lambda: numpy_lag_product(ray.astype(np.complex128), ray.astype(np.complex128), 1))


if __name__ == "__main__":
    run(benchmarks())
