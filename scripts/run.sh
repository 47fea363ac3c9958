#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja
cmake --build "$root/build" -j "$(nproc)"
app="$root/build/velmor/velmor-app-fendrix/velmor"
if [ -x "$app" ]; then
  exec "$app" "$@"
fi
echo "velmor: the libraries are built and tested; the windowed program does not exist yet, so there is nothing to start."
