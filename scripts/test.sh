#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
#   scripts/test.sh            release-with-debug-info build in build/
#   scripts/test.sh --sanitize ASan+UBSan build in build-sanitize/ (benchmarks off)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
# Every library declares, in its one DEPS list, exactly the libraries it includes.
python3 "$root/scripts/check_deps.py" "$root"
dir="$root/build"
extra=()
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-sanitize"
  extra=(-DVELMOR_SANITIZE=ON -DVELMOR_BENCH=OFF)
fi
jobs="$(nproc)"
# VELMOR_WERROR=ON (set by .ci/run) makes any compiler warning fail the build.
cmake -S "$root" -B "$dir" -G Ninja -DVELMOR_WERROR="${VELMOR_WERROR:-OFF}" "${extra[@]}"
cmake --build "$dir" -j "$jobs"
cd "$dir"
ctest --output-on-failure -j "$jobs"
