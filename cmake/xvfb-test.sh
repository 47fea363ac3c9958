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
exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1920x1080x24 -noreset" "$@"
