#!/usr/bin/env bash
# Builds everything and runs every test: the native suite through ctest, then
# the Python suite against the freshly built modules.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh

build=${QORM_BUILD_DIR:-build}
cmake -S . -B "$build" -DQORM_BUILD_TESTS=ON -DPython_EXECUTABLE="$root/.venv/bin/python" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
PYTHONPATH="$root/$build/python" .venv/bin/python -m pytest -p no:cacheprovider "$@"
