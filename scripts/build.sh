#!/usr/bin/env bash
# Sets the machine up and builds the modules into $QORM_BUILD_DIR (default
# build/); the importable package is then $QORM_BUILD_DIR/python/qorm.
# Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh

build=${QORM_BUILD_DIR:-build}
cmake -S . -B "$build" -DPython_EXECUTABLE="$root/.venv/bin/python" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
