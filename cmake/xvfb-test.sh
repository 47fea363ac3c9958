#!/bin/sh
# Runs one test case of a real-display test binary under an X server of its
# own: xvfb-run -a finds a free display, starting from a number spread by our
# process id so that test runs of several build trees seldom meet. -noreset
# keeps root-window properties (Xft.dpi) when their client disconnects.
# Listing the cases needs no display, so that runs the binary directly.
for arg in "$@"; do
  case "$arg" in
    --gtest_list_tests) exec "$@" ;;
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
exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1920x1080x24 -noreset" "$@"
