#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program under the test session's Wayland compositor instead of its X server
# (scripts/session-env.sh starts both).
#   on-wayland.sh PROGRAM [ARGUMENT...]            the toolkit is told to use Wayland
#   on-wayland.sh --desktop PROGRAM [ARGUMENT...]  as a Wayland desktop starts programs: the
#       session is said to be Wayland, no platform is named, and an X server is there too,
#       as XWayland would be; the program must choose Wayland itself
desktop=
if [ "${1:-}" = --desktop ]; then
  desktop=1
  shift
fi
if [ -z "${VOXTANDEM_WAYLAND_DISPLAY:-}" ] || [ ! -S "$VOXTANDEM_WAYLAND_DISPLAY" ]; then
  echo "No Wayland compositor in this session: run the tests inside scripts/session-env.sh's" \
    "start_test_session (as scripts/test.sh does)." >&2
  exit 1
fi
export WAYLAND_DISPLAY="$VOXTANDEM_WAYLAND_DISPLAY" SWAYSOCK="$VOXTANDEM_SWAYSOCK"
if [ -n "$desktop" ]; then
  export XDG_SESSION_TYPE=wayland
  unset QT_QPA_PLATFORM
else
  export QT_QPA_PLATFORM=wayland
  # Nothing may fall back to the X server unnoticed.
  unset DISPLAY
fi
exec "$@"
