#!/usr/bin/env bash
# The main job: builds the package and runs the end-to-end demo on a
# synthetic scan. Arguments go to the demo.
exec bash "$(dirname "${BASH_SOURCE[0]}")/run_python.sh" examples/demo.py "$@"
