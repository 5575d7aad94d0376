"""The demo's claims, checked on a small contaminated scan."""

import sys
from pathlib import Path

import pytest

for module in ("_iqSubset", "_polSpectra", "_pulseSectors", "_scatterClassifier", "_maskedArrays", "_dopplerAxis"):
    pytest.importorskip(f"qorm.{module}")

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "examples"))

from demo import run  # noqa: E402
from evaluation import BIN_GROUPS  # noqa: E402
from synthetic_scan import ScanGeometry  # noqa: E402

WEATHER_ONLY, _, BIRDS = BIN_GROUPS


@pytest.fixture(scope="module")
def demo():
    scan, result, evaluation, _ = run(ScanGeometry(n_rays=40, pulses_per_ray=64, n_gates=160), seed=3)
    return scan, result, evaluation


def test_one_ray_per_sector_and_birds_in_some_of_them(demo):
    scan, result, evaluation = demo
    assert len(result.boundaries) == scan.geometry.n_rays
    assert evaluation.contaminated.any() and not evaluation.contaminated.all()


def test_class_0_takes_most_weather_only_bins(demo):
    counts = demo[2].counts[WEATHER_ONLY]
    assert counts.bins > 1000
    assert counts.share(counts.class0) > 0.5


def test_class_1_takes_most_bird_bins(demo):
    counts = demo[2].counts[BIRDS]
    assert counts.bins > 1000
    assert counts.share(counts.class1) > 0.5


def test_filtering_removes_most_of_the_velocity_error_where_birds_are(demo):
    errors = demo[2].median_error
    _, unfiltered = errors["spectral mean, unfiltered"]
    _, pulse_pair = errors["lag-1 (pulse pair)"]
    outside, filtered = errors["spectral mean, filtered"]
    assert unfiltered > 5.0 and pulse_pair > 5.0  # the birds drag both estimates away
    assert filtered < unfiltered / 3
    assert filtered < 2.0 and outside < 2.0

