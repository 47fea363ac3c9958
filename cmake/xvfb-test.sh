#!/bin/sh
# Runs one test case of a real-display test binary under an X server of its
# own. Xvfb picks a free display number itself and reports it through
# -displayfd once it accepts clients, so cases started side by side never
# race for one number. -noreset keeps root-window properties (Xft.dpi) when
# their client disconnects. The case also gets temporary and runtime
# directories of its own (unless dbus-test.sh already gave it a runtime
# directory), so that sockets and files of fixed names never meet another
# case's. The screen is 1920 x 1080 unless the case's name asks for another
# size with "Screen<width>x<height>" (XWindow.PlacedOnScreen2600x1900). Listing
# the cases needs no display, so that runs the binary directly.
screen=1920x1080
for arg in "$@"; do
  case "$arg" in
    --gtest_list_tests) exec "$@" ;;
    --gtest_filter=*Screen[0-9]*x[0-9]*)
      asked=$(printf '%s\n' "$arg" | sed -n 's/.*Screen\([0-9][0-9]*x[0-9][0-9]*\).*/\1/p')
      if [ -n "$asked" ]; then screen=$asked; fi
      ;;
  esac
done
# No session bus unless the case brought its own (dbus-test.sh): without one,
# libdbus (SDL's) autolaunches one by forking the already multi-threaded
# program, and under the sanitizers that child can hang before it execs,
# leaving the program waiting on it with no window. An address that refuses
# at once lets the program go on without a bus, as it would on a desktop
# without one.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/velmor-x-tests-have-no-session-bus
fi
case_dir=$(mktemp -d "${TMPDIR:-/tmp}/velmor-x.XXXXXX") || exit 1
xpid=
cleanup() {
  if [ -n "$xpid" ]; then
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  fi
  rm -rf "$case_dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir -m 0700 "$case_dir/tmp" "$case_dir/run" || exit 1
Xvfb -displayfd 3 -screen 0 "${screen}x24" -noreset -nolisten tcp 3>"$case_dir/display" >"$case_dir/xvfb.log" 2>&1 &
xpid=$!
# The number is written, with its newline, once the server is ready.
until grep -q '^[0-9][0-9]*$' "$case_dir/display" 2>/dev/null; do
  if ! kill -0 "$xpid" 2>/dev/null; then
    echo "xvfb-test.sh: Xvfb did not start:" >&2
    cat "$case_dir/xvfb.log" >&2
    exit 1
  fi
  sleep 0.02
done
DISPLAY=":$(cat "$case_dir/display")"
export DISPLAY
unset XAUTHORITY
if [ "${VELMOR_TEST_RUNTIME_DIR:-}" != "${XDG_RUNTIME_DIR:-}" ] || [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$case_dir/run"
  export XDG_RUNTIME_DIR
fi
TMPDIR="$case_dir/tmp"
export TMPDIR
"$@"
status=$?
exit "$status"
