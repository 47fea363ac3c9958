#!/bin/sh
# Runs a test program, or one case of it, with a temporary directory of its
# own: usage tmpdir-test.sh ROOT COMMAND… where ROOT is in the build tree.
# Each run gets a fresh directory below it as TMPDIR, removed
# afterwards, so that nothing a test makes (nor the program it tests) lands
# in the shared /tmp, and cases run side by side never meet one another's
# files of fixed names. Listing the cases needs none, so that runs directly.
root=$1
shift
for arg in "$@"; do
  case "$arg" in
    --gtest_list_tests) exec "$@" ;;
  esac
done
# Sockets are made a few levels below it (a session bus's, the
# accessibility bus's, the Wayland display SDL looks for), and a socket's
# name holds 108 bytes: a build tree too deep to leave them that room runs
# its tests in a directory of their own in the temporary one instead,
# removed as this one is.
if [ "${#root}" -gt 50 ]; then
  dir=$(mktemp -d "${TMPDIR:-/tmp}/velmor-test.XXXXXX") || exit 1
else
  mkdir -p "$root" || exit 1
  dir=$(mktemp -d "$root/XXXXXX") || exit 1
fi
trap 'rm -rf "$dir"' EXIT
# Without links: a directory below it counts as private only when no
# component on the way to it is one.
dir=$(cd "$dir" && pwd -P) || exit 1
# Open as /tmp is (sticky, anyone may make an entry): a test that hands a
# path below it to another user (a child that became nobody) still can.
chmod 1777 "$dir" || exit 1
trap 'exit 143' TERM
trap 'exit 130' INT
# testing::TempDir() is TEST_TMPDIR when set, else /tmp. (This GoogleTest
# still makes its captured-output files in /tmp itself, and removes them.)
TMPDIR=$dir
TEST_TMPDIR=$dir
export TMPDIR TEST_TMPDIR
"$@"
status=$?
exit "$status"
