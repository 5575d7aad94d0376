#!/usr/bin/env bash
# Builds everything and runs every test: the native suite through ctest, then
# the Python suite against the freshly built modules. Arguments go to pytest.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${QORM_BUILD_DIR:-build}
QORM_BUILD_DIR=$build bash scripts/build.sh -DQORM_BUILD_TESTS=ON
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# pytest puts its configured pythonpath ahead of PYTHONPATH: name the build.
PYTHONPATH="$root/$build/python" .venv/bin/python -m pytest -p no:cacheprovider -o pythonpath="$root/$build/python" "$@"
