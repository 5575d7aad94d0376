import re

import numpy as np
import pytest

from qorm import _pulseSectors as ps

from pulse_sectors_reference import reference

F = np.float32


def exact(msg):
    return re.escape(msg) + "$"


# (angles, pixelWidthDeg, beamOverlapDeg, centres, boundaries)
EXAMPLES = {
    "forward": ([0.2, 0.6, 1.2, 1.7, 2.1], 1.0, 0.5, [0.5, 1.5, 2.5], [[0, 2], [1, 4], [3, 4]]),
    "backward": ([2.1, 1.7, 1.2, 0.6, 0.2], 1.0, 0.5, [2.5, 1.5, 0.5], [[0, 1], [0, 3], [2, 4]]),
    "across north": ([358.6, 359.4, 0.3, 0.9], 1.0, 0.5, [359.5, 0.5, 1.5], [[0, 2], [2, 3], [3, 3]]),
    "single pulse": ([123.4], 1.0, 0.5, [123.5], [[0, 0]]),
    "single pulse past 360": ([-725.2], 1.0, 0.5, [355.5], [[0, 0]]),
    "identical angles": ([5.0, 5.0, 5.0], 1.0, 0.5, [5.5], [[0, 2]]),
    "halves to even": ([0.5, 1.5], 1.0, 0.5, [0.5, 2.5], [[0, 0], [0, 0]]),
    "unwrapped angle": ([0.2, 400.0], 1.0, 0.5, [0.5, 40.5], [[0, 1], [0, 0]]),
    "no overlap": ([0.5, 1.5, 2.5], 1.0, 0.0, [0.75, 1.75, 2.75], [[0, 0], [1, 1], [2, 2]]),
}


@pytest.mark.parametrize("case", EXAMPLES.values(), ids=EXAMPLES.keys())
def test_examples(case):
    angles, width, overlap, centres, rows = case
    boundaries, got_centres = ps.findPulseBoundaries(np.array(angles, F), width, overlap)
    np.testing.assert_array_equal(got_centres, np.array(centres, F))
    np.testing.assert_array_equal(boundaries, rows)
    np.testing.assert_array_equal(boundaries, reference(angles, width, overlap)[0])


def test_zero_width_gives_nan_centres_and_empty_rows():
    boundaries, centres = ps.findPulseBoundaries(np.array([1.0, 1.0, 2.0, 2.0], F), 0.0, 0.0)
    assert centres.shape == (4,) and np.isnan(centres).all()
    np.testing.assert_array_equal(boundaries, np.zeros((4, 2)))


def test_results_are_new_c_ordered_arrays():
    angle = np.array([0.2, 0.6, 1.2], F)
    boundaries, centres = ps.findPulseBoundaries(angle, 1.0, 0.5)
    assert boundaries.dtype == np.int64 and boundaries.shape == (2, 2) and boundaries.flags.c_contiguous
    assert centres.dtype == np.float32 and centres.flags.writeable
    assert not np.shares_memory(centres, angle)


def scan(kind, rng):
    if kind == "up":
        return np.linspace(10, 40, 240) + rng.normal(0, 0.05, 240)
    if kind == "down":
        return np.linspace(40, 10, 240) + rng.normal(0, 0.05, 240)
    if kind == "through north":
        return np.mod(np.linspace(340, 380, 300) + rng.normal(0, 0.05, 300), 360)
    if kind == "back and forth":
        return 20 + 5 * np.sin(np.linspace(0, 9, 200))
    return rng.uniform(-400, 800, 60)  # "noise": no direction, angles outside [0, 360)


@pytest.mark.parametrize("kind", ["up", "down", "through north", "back and forth", "noise"])
@pytest.mark.parametrize(("width", "overlap"), [(1.0, 0.5), (0.7, 0.1), (2.0, 0.0)])
def test_matches_reference_sweep(kind, width, overlap):
    angle = scan(kind, np.random.default_rng(len(kind))).astype(F)
    boundaries, centres = ps.findPulseBoundaries(angle, width, overlap)
    expected_rows, expected_centres = reference(angle, width, overlap)
    np.testing.assert_array_equal(centres, expected_centres)
    np.testing.assert_array_equal(boundaries, expected_rows)


@pytest.mark.parametrize("step", [2, -1, -3])
def test_strided_views_are_read_in_place(step):
    base = scan("up", np.random.default_rng(9)).astype(F)
    view = base[::step]
    boundaries, centres = ps.findPulseBoundaries(view, 1.0, 0.5)
    copy_rows, copy_centres = ps.findPulseBoundaries(view.copy(), 1.0, 0.5)
    np.testing.assert_array_equal(boundaries, copy_rows)
    np.testing.assert_array_equal(centres, copy_centres)


@pytest.mark.parametrize(("angle", "exc", "msg"), [
    (np.array([1.0, 2.0]), TypeError, "angle must have dtype float32"),
    (np.array([1.0, 2.0], ">f4"), TypeError, "angle must have dtype float32"),
    (np.zeros((2, 2), F), ValueError, "angle must have 1 dimensions"),
    (np.empty(0, F), ValueError, "angle must contain at least one pulse"),
    (np.broadcast_to(F(1), (3,)), ValueError, "angle must not have a zero stride"),
])
def test_errors(angle, exc, msg):
    with pytest.raises(exc, match=exact(msg)):
        ps.findPulseBoundaries(angle, 1.0, 0.5)


@pytest.mark.parametrize("args", [([1.0], 1.0, 0.5), (np.ones(2, F), "1", 0.5)])
def test_unconvertible_arguments_fail_matching(args):
    with pytest.raises(TypeError, match="incompatible function arguments"):
        ps.findPulseBoundaries(*args)


@pytest.mark.parametrize(("val", "low", "high", "inside"), [
    (355, 350, 10, True), (5, 350, 10, True), (180, 350, 10, False), (350, 350, 10, False), (10, 350, 10, False),
    (5, 0, 10, True), (0, 0, 10, False), (370, 350, 10, True), (3, 7, 7, True), (7, 7, 7, False),
    (float("nan"), 0, 10, False), (5, float("nan"), 10, False), (5, 0, float("nan"), False),
])
def test_in_degree_range(val, low, high, inside):
    assert ps.inDegreeRange(val, low, high) is inside
    assert ps.inDegreeRange(val=val, low=low, high=high) is inside
