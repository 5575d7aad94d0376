"""Runs a script in a fresh interpreter whose address space is capped a few
MiB above what it already uses, so that a result of a few hundred MiB cannot
be allocated: a way to reach the out-of-memory paths of functions whose
results never exceed the size of their (overlapping or modest) inputs.

Not under AddressSanitizer, which reserves terabytes of address space."""

import os
import subprocess
import sys
import textwrap

import pytest

needs_plain_allocator = pytest.mark.skipif(
    "libasan" in os.environ.get("LD_PRELOAD", ""), reason="the sanitizer runtime reserves the address space")

_PRELUDE = """
import resource

def cap_address_space(headroom_mib):
    with open("/proc/self/status") as status:
        used_kib = next(int(line.split()[1]) for line in status if line.startswith("VmSize:"))
    limit = used_kib * 1024 + headroom_mib * 2**20
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
"""


def run_capped(script):
    """Runs the prelude (cap_address_space) and script; returns its stdout.
    The script must end normally: a crash fails the calling test."""
    done = subprocess.run([sys.executable, "-c", _PRELUDE + textwrap.dedent(script)], capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return done.stdout.strip()
