#!/usr/bin/env bash
# npm packages the build and the tests need, fetched into .tools/npm
# (git-ignored) and never copied into the repository. Safe to run again.
#
# - Test-only JavaScript reference implementations, run by the tests under
#   Debian's nodejs and never linked into the product: the Fluent project's
#   own parser and formatter, at fixed versions.
# - The tree-sitter grammars of Python and Rust (MIT): only their generated C
#   sources (src/) and LICENSE are unpacked, into .tools/npm/grammars, and only
#   when the packed archive has the sha256 recorded here; nothing from the
#   packages runs (their Node bindings and wasm files are left out).
#
# npm: the nodejs build installed here may carry its own npm, which conflicts
# with Debian's npm package, so npm is not in packages.txt; Debian's is
# installed only when no npm is on the search path.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tools="$here/../.tools/npm"
wanted=("@fluent/syntax@0.19.0" "@fluent/bundle@0.19.1" "@mapbox/mvt-fixtures@4.0.0" "@mapbox/vector-tile@3.0.0"
        "pbf@5.1.2" "pmtiles@4.5.0")

have() {  # have NAME@VERSION
  local name="${1%@*}" version="${1##*@}"
  local manifest="$tools/node_modules/$name/package.json"
  [ -f "$manifest" ] && grep -q "\"version\": \"$version\"" "$manifest"
}

todo=()
for w in "${wanted[@]}"; do have "$w" || todo+=("$w"); done

# name@version sha256-of-the-packed-archive
grammars=(
  "tree-sitter-python@0.23.6 aab5b860d93dbf84b37fed532f7dacc0468ede5387d0c74911d68f964287662a"
  "tree-sitter-rust@0.23.3 5c1d96a9628875c7ba122da1a3aa0bf62b547b5a720673fa318336de27506c66"
)
grammar_dir() { echo "$tools/grammars/${1%@*}-${1##*@}"; }
grammar_todo=()
for g in "${grammars[@]}"; do
  spec="${g%% *}"
  [ -f "$(grammar_dir "$spec")/src/parser.c" ] || grammar_todo+=("$g")
done

[ ${#todo[@]} -eq 0 ] && [ ${#grammar_todo[@]} -eq 0 ] && exit 0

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
if [ ${#todo[@]} -ne 0 ]; then
  npm install --prefix "$tools" --no-audit --no-fund --no-save --silent "${wanted[@]}"
fi

for g in "${grammar_todo[@]}"; do
  spec="${g%% *}" sum="${g##* }"
  packs="$(mktemp -d)"
  (cd "$packs" && npm pack --silent "$spec" >/dev/null)
  archive="$(ls "$packs"/*.tgz)"
  if [ "$(sha256sum "$archive" | cut -d' ' -f1)" != "$sum" ]; then
    echo "velmor setup: $spec does not have the recorded sha256; not unpacked" >&2
    rm -rf "$packs"
    exit 1
  fi
  dest="$(grammar_dir "$spec")"
  rm -rf "$dest" && mkdir -p "$dest"
  tar -xzf "$archive" -C "$dest" --strip-components=1 package/src package/LICENSE
  rm -rf "$packs"
done
