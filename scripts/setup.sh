#!/usr/bin/env bash
# Makes a fresh machine ready to build and test qorm; quick when nothing is missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

find_python() {
    if [ -n "${PYTHON:-}" ]; then echo "$PYTHON"; return; fi
    if python3.12 -c 'import sys' >/dev/null 2>&1; then command -v python3.12; return; fi
    local candidate
    for candidate in "$(pyenv root 2>/dev/null)"/versions/3.12.*/bin/python3.12; do
        if [ -x "$candidate" ]; then echo "$candidate"; return; fi
    done
    echo "setup: no CPython 3.12 found (set PYTHON)" >&2
    exit 1
}

missing=()
for pkg in libeigen3-dev libgtest-dev; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
# Tools may come from elsewhere than Debian (pip's cmake, say): any will do.
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

venv="$root/.venv"
stamp="$venv/.requirements.sha256"
want=$(sha256sum requirements.txt | cut -d' ' -f1)
if [ ! -x "$venv/bin/python" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
    python=$(find_python)
    echo "setup: creating $venv with $python"
    "$python" -m venv "$venv"
    "$venv/bin/python" -m pip install -q --upgrade pip
    "$venv/bin/python" -m pip install -q -r requirements.txt
    echo "$want" > "$stamp"
fi

"$venv/bin/python" cmake/fetch_pocketfft.py "$root/build/_deps/pocketfft"
