#!/usr/bin/env bash
# Builds the package, then runs a Python script of the repository with the
# built modules importable: scripts/run_python.sh SCRIPT [ARGS...].
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${QORM_BUILD_DIR:-build}
QORM_BUILD_DIR=$build bash scripts/build.sh
PYTHONPATH="$root/$build/python" exec .venv/bin/python "$@"
