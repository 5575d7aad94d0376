import numpy as np
import pytest


@pytest.fixture
def rng():
    return np.random.default_rng(20261214)


def random_iq(rng, shape, dtype=np.complex64):
    return (rng.standard_normal(shape) + 1j * rng.standard_normal(shape)).astype(dtype)
