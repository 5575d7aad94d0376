#!/usr/bin/env bash
# Builds the package and runs every benchmark of the project into one table.
# Arguments go to bench/run_all.py (--repeat N, --only WORD...).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${QORM_BUILD_DIR:-build}
QORM_BUILD_DIR=$build bash scripts/build.sh
PYTHONPATH="$root/$build/python" .venv/bin/python bench/run_all.py "$@"
