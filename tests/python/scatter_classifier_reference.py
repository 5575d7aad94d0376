"""Independent NumPy/Python computations of the scatter classifier results.

Element-wise arithmetic runs in the dtype of the inputs (NumPy keeps float32
operations in single precision); pow and log10 come from the C math library
itself so that float32 results use powf and log10f. Sums whose order is part
of the result are plain sequential Python loops.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import re

import numpy as np

_libm = ctypes.CDLL(ctypes.util.find_library("m"))


def _libm_function(name, ctype, nargs):
    fn = getattr(_libm, name)
    fn.restype = ctype
    fn.argtypes = [ctype] * nargs
    return fn


_POW = {np.float32: _libm_function("powf", ctypes.c_float, 2), np.float64: _libm_function("pow", ctypes.c_double, 2)}
_LOG10 = {
    np.float32: _libm_function("log10f", ctypes.c_float, 1),
    np.float64: _libm_function("log10", ctypes.c_double, 1),
}


def libm_pow(base, exponent, dtype):
    base, exponent = np.broadcast_arrays(np.asarray(base, dtype), np.asarray(exponent, dtype))
    fn = _POW[dtype]
    return np.array([fn(float(b), float(e)) for b, e in zip(base.ravel(), exponent.ravel())], dtype).reshape(base.shape)


def libm_log10(x, dtype):
    x = np.asarray(x, dtype)
    fn = _LOG10[dtype]
    return np.array([fn(float(v)) for v in x.ravel()], dtype).reshape(x.shape)


def cast_error(obj) -> str:
    return (f"Unable to cast Python instance of type {type(obj)} to C++ type '?' "
            "(#define PYBIND11_DETAILED_ERROR_MESSAGES or compile in debug mode for details)")


def exact(message: str) -> str:
    return re.escape(message) + "$"


# (kind, p1, p2, p3, p4) by (class, field); kind 0 falling, 1 trapezoid, 2 rising.
MEMBERSHIP_SHAPES = {
    (0, 0): (1, -1.5, 1.0, 2.0, 4.0),
    (0, 1): (2, 0.79, 0.98, None, None),
    (0, 2): (0, 0.6, 5.0, None, None),
    (0, 3): (0, 0.00025, 0.027, None, None),
    (1, 0): (1, -19.0, -7.4, 1.7, 10.6),
    (1, 1): (1, 0.0, 0.3, 0.94, 0.99),
    (1, 2): (2, 0.4, 7.1, None, None),
    (1, 3): (2, 0.0001, 0.027, None, None),
}
CLASS_WEIGHTS = ((0.25, 0.25, 0.25, 0.25), (0.1, 0.25, 0.4, 0.25))


def membership(x, cls, field):
    dtype = x.dtype.type
    kind, *points = MEMBERSHIP_SHAPES[(cls, field)]
    p1, p2, p3, p4 = (dtype(p) if p is not None else None for p in points)
    one, zero = dtype(1), dtype(0)
    with np.errstate(invalid="ignore"):
        if kind == 1:
            y = np.select([x < p1, x >= p4, x < p2, x < p3], [zero, zero, (x - p1) / (p2 - p1), one],
                          one - (x - p3) / (p4 - p3))
        elif kind == 0:
            y = np.select([x < p1, x < p2], [one, one - (x - p1) / (p2 - p1)], zero)
        else:
            y = np.select([x < p1, x < p2], [zero, (x - p1) / (p2 - p1)], one)
    return np.where(np.isnan(x), dtype(np.nan), y).astype(dtype)


def _limit(score):
    limited = np.where(score < 1, score, 1)
    limited = np.where(limited > 0, limited, 0)
    return np.where(np.isnan(score), score, limited).astype(score.dtype)


def aggregation(sZDR, sRHOHV, sZDRv, sRHOHVv, PSDH, filter_strength):
    dtype = sZDR.dtype.type
    fields = (sZDR, sRHOHV, sZDRv, sRHOHVv)
    scores = []
    for cls, weights in enumerate(CLASS_WEIGHTS):
        w = [dtype(v) for v in weights]
        m = [membership(f, cls, i) for i, f in enumerate(fields)]
        with np.errstate(invalid="ignore"):
            scores.append(_limit(((w[0] * m[0] + w[1] * m[1]) + w[2] * m[2]) + w[3] * m[3]))
    s0, s1 = scores
    with np.errstate(invalid="ignore", divide="ignore"):
        ratio = s0 / (s0 + s1)
        linear = libm_pow(dtype(10), PSDH / dtype(10), dtype) * libm_pow(s0, dtype(filter_strength), dtype)
        filtered = dtype(10) * libm_log10(linear, dtype)
    return s0, ratio, filtered


def sliding_variance(field, pts):
    """Incremental window statistics in the field's own precision."""
    T = field.dtype.type
    rows, cols = field.shape
    out = np.full((rows, cols), np.nan, dtype=T)
    if pts <= 0 or cols == 0:
        return out
    left = pts // 2
    right = left + pts % 2
    with np.errstate(invalid="ignore", over="ignore", divide="ignore"):
        for r in range(rows):
            n, mean, m2 = 0, T(0), T(0)

            def add(x):
                nonlocal n, mean, m2
                if np.isnan(x):
                    return
                n += 1
                d = x - mean
                mean = mean + d / T(n)
                m2 = m2 + (x - mean) * d

            def remove(x):
                nonlocal n, mean, m2
                if np.isnan(x):
                    return
                if n == 1:
                    n, mean, m2 = 0, T(0), T(0)
                    return
                new_mean = (T(n) * mean - x) / T(n - 1)
                m2 = m2 - (x - mean) * (x - new_mean)
                n -= 1
                mean = new_mean
                if m2 < 0:
                    m2 = T(0)

            row = field[r]
            lo, hi = 0, min(right, cols)
            for j in range(hi):
                add(row[j])
            for c in range(cols):
                new_lo, new_hi = max(0, c - left), min(c + right, cols)
                for j in range(lo, new_lo):
                    remove(row[j])
                for j in range(hi, new_hi):
                    add(row[j])
                lo, hi = max(lo, new_lo), max(hi, new_hi)
                out[r, c] = m2 / T(n) if n > 0 else np.nan
    return out


def window_nanvar(field, pts):
    """Two-pass population variance of each window, for finite or NaN data."""
    rows, cols = field.shape
    left = pts // 2
    right = left + pts % 2
    out = np.full(field.shape, np.nan)
    for c in range(cols):
        window = field[:, max(0, c - left):min(cols, c + right)].astype(np.float64)
        valid = ~np.isnan(window)
        count = valid.sum(axis=1)
        with np.errstate(invalid="ignore", divide="ignore"):
            mean = np.where(valid, window, 0).sum(axis=1) / count
            out[:, c] = np.where(valid, (window - mean[:, None]) ** 2, 0).sum(axis=1) / count
    return out


def db_to_linear(arr):
    return libm_pow(10.0, arr.astype(np.float64) / 10.0, np.float64)


def velocity_axis(n, va, flip):
    T = type(va)
    positive = T(0) * va + va
    negative = (-va) - T(0) * va
    start, end = (negative, positive) if flip else (positive, negative)
    if n == 1:
        return np.array([start], T)
    return np.linspace(float(start), float(end), n).astype(T)


def _fold(x, va):
    s = x + va
    d = va + va
    return (s - np.floor(s / d) * d) - va


def _nearest(axis, v):
    best, best_distance = 0, abs(axis[0] - v)
    for c in range(1, len(axis)):
        if abs(axis[c] - v) < best_distance:
            best, best_distance = c, abs(axis[c] - v)
    return best


def mean_velocity(PSDHFdb, PSDHdb, v_lag, va, flip):
    T = PSDHFdb.dtype.type
    va = T(va)
    rows, cols = PSDHFdb.shape
    F, H = db_to_linear(PSDHFdb), db_to_linear(PSDHdb)
    axis = velocity_axis(cols, va, flip) if cols else np.zeros(0, T)
    means, deltas = np.zeros(rows, T), np.zeros(rows, T)
    with np.errstate(invalid="ignore", over="ignore", divide="ignore"):
        for a in range(rows):
            u = v_lag[a]
            valid = [c for c in range(cols) if not np.isnan(F[a, c])]
            total_power = 0.0
            for c in valid:
                total_power += float(F[a, c])
            if not valid or np.isnan(u) or total_power < 1e-10:
                means[a], deltas[a] = np.nan, 0
                continue
            p = max(valid, key=lambda c: (F[a, c], -c))
            peak = axis[p]
            total = 0.0
            for c in valid:
                product = float(_fold(axis[c] - peak, va)) * float(F[a, c])
                if not np.isnan(product):
                    total += product
            v = _fold(T(total / total_power) + peak, va)
            means[a] = v
            if np.isnan(v):
                deltas[a] = 0
                continue
            deltas[a] = v - u
            if cols < 2:
                continue
            iv, iu = _nearest(axis, v), _nearest(axis, u)
            if iv == iu:
                continue
            lo, hi = min(iv, iu), max(iv, iu)
            inner = np.nanmin(np.append(H[a, lo:hi + 1], np.inf))
            outer = np.nanmin(np.concatenate([H[a, :lo + 1], H[a, hi:], [np.inf]]))
            if inner >= outer:
                continue
            gaps = np.isnan(F[a])
            share_in = gaps[lo:hi + 1].sum() / (hi - lo + 1)
            share_out = (gaps[:lo + 1].sum() + gaps[hi:].sum()) / (lo + 1 + cols - hi)
            if share_in >= share_out:
                deltas[a] = v - ((va + va) + u) if v > u else (v + (va + va)) - u
    return means, deltas


def sprinkled(rng, shape, dtype, low, high, nan=0.1, inf=0.03):
    """Uniform values with NaN and +-infinity sprinkled in."""
    x = rng.uniform(low, high, shape)
    pick = rng.random(shape)
    x[pick < nan] = np.nan
    x[(pick >= nan) & (pick < nan + inf)] = np.inf
    x[(pick >= nan + inf) & (pick < nan + 2 * inf)] = -np.inf
    return x.astype(dtype)


def layouts(a):
    """The same values as a, C-ordered, Fortran-ordered, reversed on both
    axes (negative strides) and as every second column of a wider array."""
    reversed_view = np.ascontiguousarray(a[::-1, ::-1])[::-1, ::-1]
    wide = np.zeros((a.shape[0], 2 * a.shape[1]), a.dtype)
    wide[:, ::2] = a
    return {"c": a.copy(), "fortran": np.asfortranarray(a), "reversed": reversed_view, "strided": wide[:, ::2]}


LAYOUTS = ["c", "fortran", "reversed", "strided"]
DTYPES = [np.float32, np.float64]


def assert_same(actual, expected):
    """Equal values, NaN where NaN, the sign of zeros aside; same dtype."""
    assert actual.dtype == expected.dtype
    np.testing.assert_array_equal(actual, expected, strict=True)
