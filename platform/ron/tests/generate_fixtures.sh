#!/usr/bin/env bash
# Rewrites tests/data/reference_*.txt here and in velmor/velmor-corpus: the
# answers of the format's reference reader and writer, ron 0.7.1, to the
# fixture documents. The tests read
# these files and never need Rust; rerun this only to change the documents.
#
# Needs, on Debian 12: apt-get install rustc cargo librust-ron-dev librust-serde-derive-dev
# (ron 0.7.1 and serde 1.0 from /usr/share/cargo/registry; nothing is fetched).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export CARGO_HOME="$scratch/cargo-home"
mkdir -p "$CARGO_HOME"
cat > "$CARGO_HOME/config.toml" <<'TOML'
[source.crates-io]
replace-with = "debian-packages"
[source.debian-packages]
directory = "/usr/share/cargo/registry"
[net]
offline = true
TOML
cp -r "$here/generator" "$scratch/generator"
/usr/bin/cargo build --release --offline --quiet --manifest-path "$scratch/generator/Cargo.toml" \
  --target-dir "$scratch/target"
python3 "$here/fixture_documents.py" "$scratch/target/release/ron-reference-answers" "$here/data" \
  "$here/../../../velmor/velmor-corpus/tests/data"
