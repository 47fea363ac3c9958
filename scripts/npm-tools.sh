#!/usr/bin/env bash
# Test-only JavaScript reference implementations, run by the tests under
# Debian's nodejs and never copied into the repository nor linked into the
# product: the Fluent project's own parser and formatter, at fixed versions.
# They go to .tools/npm (git-ignored). Safe to run again.
#
# npm: the nodejs build installed here may carry its own npm, which conflicts
# with Debian's npm package, so npm is not in packages.txt; Debian's is
# installed only when no npm is on the search path.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tools="$here/../.tools/npm"
wanted=("@fluent/syntax@0.19.0" "@fluent/bundle@0.19.1")

have() {  # have NAME@VERSION
  local name="${1%@*}" version="${1##*@}"
  local manifest="$tools/node_modules/$name/package.json"
  [ -f "$manifest" ] && grep -q "\"version\": \"$version\"" "$manifest"
}

todo=()
for w in "${wanted[@]}"; do have "$w" || todo+=("$w"); done
[ ${#todo[@]} -eq 0 ] && exit 0

if ! command -v npm >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
  else
    echo "velmor setup: npm is missing; install it as root: apt-get install npm" >&2
    exit 1
  fi
fi
mkdir -p "$tools"
npm install --prefix "$tools" --no-audit --no-fund --no-save --silent "${wanted[@]}"
