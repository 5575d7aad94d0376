#!/usr/bin/env bash
# Builds the package and runs every benchmark of the project into one table.
# Arguments go to bench/run_all.py (--repeat N, --only WORD...).
exec bash "$(dirname "${BASH_SOURCE[0]}")/run_python.sh" bench/run_all.py "$@"
