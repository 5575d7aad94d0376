"""Hypothesis settings of the fuzz tests, chosen with QORM_FUZZ_PROFILE.

The profiles are applied per test (``@fuzz_settings``), not loaded globally,
so that other hypothesis tests of the suite keep their own settings.
"""

import os

from hypothesis import HealthCheck, settings

_COMMON = dict(
    deadline=None,  # thread pools are built per call; timings vary under sanitizers
    suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large],
    print_blob=True,
)

settings.register_profile("qorm-fuzz-ci", max_examples=150, **_COMMON)
settings.register_profile("qorm-fuzz-long", max_examples=20_000, **_COMMON)

PROFILES = {"ci": "qorm-fuzz-ci", "long": "qorm-fuzz-long"}

fuzz_settings = settings.get_profile(PROFILES[os.environ.get("QORM_FUZZ_PROFILE", "ci")])
