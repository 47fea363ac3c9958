#!/usr/bin/env bash
# Installs what is missing, builds the program and its file chooser (and the
# libraries and tables they link, nothing else: no tests, benchmarks or test
# kits) and runs the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja
cmake --build "$root/build" -j "$(bash "$root/scripts/jobs.sh")" --target velmor_app_fendrix_programa tesvar_filechooser_programa
app="$root/build/velmor/velmor-app-fendrix/bin/velmor-app-fendrix"
if [ ! -x "$app" ]; then
  echo "velmor: the build did not make $app" >&2
  exit 1
fi
exec "$app" "$@"
