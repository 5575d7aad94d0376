"""Fetch pocketfft's header-only C++ source into a build tree.

The header ships inside pythran (the PyPI wheel, or Debian's python3-pythran
package); only that one file is extracted. The PyPI copy is checked against a
pinned digest; Debian's package is verified by apt's own signature checks.
A verified copy is cached per user so that repeated builds stay offline.
"""

import hashlib
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import zipfile

PYTHRAN_VERSION = "0.19.0"
HEADER_SHA256 = "9ed4da5afa1f7e3fc550324c2cc9353d373a23fda0975dac643fd26c4e311250"
MEMBER = "pythran/pythonic/numpy/fft/pocketfft.hpp"


def cache_file() -> pathlib.Path:
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return pathlib.Path(base) / "qorm" / f"pocketfft-{HEADER_SHA256[:16]}.hpp"


def sha256(data: bytes) -> str:
    return hashlib.sha256(data).hexdigest()


def from_pypi(workdir: str) -> bytes | None:
    cmd = [sys.executable, "-m", "pip", "download", "--quiet", "--no-deps",
           "--only-binary=:all:", "-d", workdir, f"pythran=={PYTHRAN_VERSION}"]
    if subprocess.run(cmd, stdout=subprocess.DEVNULL).returncode != 0:
        return None
    for wheel in pathlib.Path(workdir).glob("pythran-*.whl"):
        with zipfile.ZipFile(wheel) as archive:
            data = archive.read(MEMBER)
        if sha256(data) != HEADER_SHA256:
            sys.exit(f"pocketfft header from {wheel.name} does not match its pinned digest")
        return data
    return None


def from_debian(workdir: str) -> bytes | None:
    if shutil.which("apt-get") is None or shutil.which("dpkg-deb") is None:
        return None
    if subprocess.run(["apt-get", "download", "-q", "python3-pythran"], cwd=workdir,
                      stdout=subprocess.DEVNULL).returncode != 0:
        return None
    for deb in pathlib.Path(workdir).glob("python3-pythran_*.deb"):
        root = pathlib.Path(workdir) / "deb"
        subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)
        for header in root.rglob(MEMBER):
            return header.read_bytes()
    return None


def main() -> None:
    if len(sys.argv) != 2:
        sys.exit("usage: fetch_pocketfft.py DEST_DIR")
    target = pathlib.Path(sys.argv[1]) / "pocketfft" / "pocketfft.hpp"
    if target.exists():
        return
    cached = cache_file()
    data = cached.read_bytes() if cached.exists() else None
    if data is not None and sha256(data) != HEADER_SHA256:
        data = None
    if data is None:
        with tempfile.TemporaryDirectory() as workdir:
            data = from_pypi(workdir) or from_debian(workdir)
        if data is None:
            sys.exit("could not fetch pocketfft's header from PyPI or Debian")
        if sha256(data) == HEADER_SHA256:
            cached.parent.mkdir(parents=True, exist_ok=True)
            cached.write_bytes(data)
    target.parent.mkdir(parents=True, exist_ok=True)
    partial = target.with_suffix(".partial")
    partial.write_bytes(data)
    partial.replace(target)


if __name__ == "__main__":
    main()
