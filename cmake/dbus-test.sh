#!/bin/sh
# Runs one test case of a D-Bus test binary under a session bus of its own
# (dbus-run-session), so that the services it starts — the accessibility bus
# launcher and registry — live and die with the case. Each case gets a
# runtime directory of its own, where the launcher puts the accessibility
# bus's socket, so that cases run side by side never share one; settings go
# to GSettings' memory back end, so a flag a test switches on never reaches
# the user's stored settings and the next case starts from the defaults.
# Listing the cases needs no bus, so that runs the binary directly.
for arg in "$@"; do
  case "$arg" in
    --gtest_list_tests) exec "$@" ;;
  esac
done
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
runtime=$(mktemp -d "${TMPDIR:-/tmp}/velmor-bus.XXXXXX") || exit 1
trap 'rm -rf "$runtime"' EXIT
# VELMOR_TEST_RUNTIME_DIR tells xvfb-test.sh, when it runs inside, that this
# runtime directory is the case's own.
export XDG_RUNTIME_DIR="$runtime" VELMOR_TEST_RUNTIME_DIR="$runtime" GSETTINGS_BACKEND=memory
# The session configuration as installed, but with the bus's socket in the
# case's runtime directory: its own listens in /tmp whatever TMPDIR says.
sed -e "s|<listen>unix:tmpdir=/tmp</listen>|<listen>unix:dir=$runtime</listen>|" \
    -e "s|<includedir>session.d</includedir>|<includedir>/usr/share/dbus-1/session.d</includedir>|" \
    /usr/share/dbus-1/session.conf >"$runtime/session.conf" || exit 1
dbus-run-session --config-file="$runtime/session.conf" -- "$@"
