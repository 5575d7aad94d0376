"""Pulse sectors rebuilt with NumPy: the pulse-major sweep over all sectors."""

import math

import numpy as np

F = np.float32


def wrap(x):
    r = np.fmod(x, F(360))
    return np.where(r < 0, r + F(360), r).astype(F)


def in_range(val, low, high):
    if math.isnan(val) or math.isnan(low) or math.isnan(high):
        return False
    if high > low:
        return low < val < high
    return val > low or val < high


def reference(angle, width, overlap):
    """The pulse-major sweep over all sectors, one pulse at a time."""
    angle = np.asarray(angle, F)
    n = len(angle)
    w = ((F(overlap) + F(overlap)) + F(width)) * F(0.5)
    h = w * F(0.5)
    with np.errstate(invalid="ignore", divide="ignore"):
        q = wrap(np.rint(angle / w) * w + h)
    centres = [q[0]] + [q[k] for k in range(1, n) if not q[k] == q[k - 1]]
    edges = [(float(wrap(c - w)), float(wrap(w + c))) for c in centres]
    with np.errstate(invalid="ignore"):
        steps = np.diff(angle)
    votes = float(np.sum(np.where(steps > 0, 1.0, np.where(steps < 0, -1.0, 0.0))))
    forward = n > 1 and votes / (n - 1) > 0
    first, last = (0, 1) if forward else (1, 0)  # the column set on entry, and on leaving
    rows = np.zeros((len(centres), 2), np.int64)
    state = [0] * len(centres)
    order = range(n) if forward else range(n - 1, -1, -1)
    for l in order:
        for k, (low, high) in enumerate(edges):
            inside = in_range(float(angle[l]), low, high)
            if state[k] == 0 and inside:
                rows[k, first] = l
                state[k] = 1
            elif state[k] == 1 and not inside:
                rows[k, last] = l - 1 if forward else l + 1
                state[k] = 2
    for k in range(len(centres)):
        if state[k] == 1:
            rows[k, last] = n - 1 if forward else 0
    return rows, np.array(centres, F)
