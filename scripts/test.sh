#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
#   scripts/test.sh                     optimised build in build/, every test
#   scripts/test.sh --sanitize [DIR...] ASan+UBSan build in build-sanitize/
#                                       (benchmarks off); given library
#                                       directory names, only their tests
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh" --tests
# Every library declares, in its one DEPS list, exactly the libraries it includes.
python3 "$root/scripts/check_deps.py" "$root"
dir="$root/build"
extra=()
labels=()
gb_per_job=3
if [ "${1:-}" = "--sanitize" ]; then
  shift
  dir="$root/build-sanitize"
  only="$(IFS=';'; echo "$*")"
  gb_per_job=5
  extra=(-DVELMOR_SANITIZE=ON -DVELMOR_BENCH=OFF "-DVELMOR_SANITIZE_ONLY=$only")
  if [ $# -gt 0 ]; then
    labels=(-L "^($(IFS='|'; echo "$*"))\$")
  fi
fi
jobs="$(bash "$root/scripts/jobs.sh" "$gb_per_job")"
# The optimised test programs are small beside their compiles and mostly wait
# on a window or a server, so they run one per core; sanitized ones take the
# build's share of memory.
test_jobs="$(nproc)"
[ "$gb_per_job" -gt 3 ] && test_jobs="$jobs"
# VELMOR_WERROR=ON (set by .ci/run) makes any compiler warning fail the build;
# VELMOR_UNITY=ON (also set by .ci/run) compiles each target in batches.
# VELMOR_WHOLE_TEST_PROGRAMS=ON (also .ci/run) runs each test program as one
# test; VELMOR_FITTED_TABLES_FROM (.ci/run's sanitizer build) names the
# plain build's fitted tables, taken rather than fitted again.
if [ -n "${VELMOR_FITTED_TABLES_FROM:-}" ]; then
  extra+=("-DVELMOR_FITTED_TABLES_FROM=$VELMOR_FITTED_TABLES_FROM")
fi
cmake -S "$root" -B "$dir" -G Ninja -DVELMOR_WERROR="${VELMOR_WERROR:-OFF}" -DVELMOR_UNITY="${VELMOR_UNITY:-OFF}" \
  -DVELMOR_WHOLE_TEST_PROGRAMS="${VELMOR_WHOLE_TEST_PROGRAMS:-OFF}" "${extra[@]}"
cmake --build "$dir" -j "$jobs"
cd "$dir"
# ctest's own summary, kept to end the output with its counts in one line.
log="$dir/ctest-last.log"
set +e
ctest --output-on-failure -j "$test_jobs" "${labels[@]}" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
total=0 failed=0
summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
  failed=${BASH_REMATCH[1]}
  total=${BASH_REMATCH[2]}
fi
echo "$((total - failed)) passed, $failed failed"
exit "$status"
