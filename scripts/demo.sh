#!/usr/bin/env bash
# The main job: builds the package and runs the end-to-end demo on a
# synthetic scan. Arguments go to the demo.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${QORM_BUILD_DIR:-build}
QORM_BUILD_DIR=$build bash scripts/build.sh
PYTHONPATH="$root/$build/python" .venv/bin/python examples/demo.py "$@"
