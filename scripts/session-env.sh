# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test and benchmark scripts: a private X server, a private Wayland
# compositor and a private PulseAudio with a null sink, all ended when the calling script
# exits.
#   start_test_session   sets DISPLAY, PULSE_SERVER, VOXTANDEM_SINK and the GL settings, and
#                        VOXTANDEM_WAYLAND_DISPLAY and VOXTANDEM_SWAYSOCK for the tests that
#                        run under Wayland (tests/support/session/on-wayland.sh)
#
# Nothing here may reach the user's own sound server: the private folders and the server's
# address are set before anything is started, so even a session that fails half way has
# never pointed at the user's. Both servers run in the foreground of a background job and
# are ended by their process id.

start_test_session() {
  session_dir=$(mktemp -d "${TMPDIR:-/tmp}/voxtandem-session.XXXXXX")
  trap 'stop_test_session' EXIT

  export HOME="$session_dir/home"
  export XDG_RUNTIME_DIR="$session_dir/runtime"
  export XDG_CONFIG_HOME="$HOME/.config"
  export XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME/pulse" "$XDG_RUNTIME_DIR/pulse"
  chmod 700 "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/pulse"
  export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
  export PULSE_STATE_PATH="$session_dir/pulse-state"
  export PULSE_SERVER="unix:$session_dir/pulse.sock"
  # A client that loses the server must not start one of its own.
  printf 'autospawn = no\n' >"$XDG_CONFIG_HOME/pulse/client.conf"
  export PULSE_CLIENTCONFIG="$XDG_CONFIG_HOME/pulse/client.conf"
  export VOXTANDEM_SINK=voxtandem_null

  echo "==> Starting a private X server (Xvfb)"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$session_dir/display" \
    >"$session_dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$session_dir/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$session_dir/display" ]; then
    echo "The private X server (Xvfb) did not start:" >&2
    cat "$session_dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$session_dir/display")"

  start_wayland_compositor || return 1

  echo "==> Starting a private PulseAudio with a null sink"
  # No D-Bus for it: on the user's bus it would clash with the user's own server, and with
  # no bus named it would start one through the X server that outlives the run.
  DBUS_SESSION_BUS_ADDRESS="unix:path=$session_dir/no-bus" pulseaudio --daemonize=no --system=false --exit-idle-time=-1 -n \
    --use-pid-file=no \
    --load="module-null-sink sink_name=$VOXTANDEM_SINK" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=${PULSE_SERVER#unix:}" \
    >"$session_dir/pulse.log" 2>&1 &
  pulse_pid=$!
  local ready=0
  for _ in $(seq 100); do
    kill -0 "$pulse_pid" 2>/dev/null || break
    if pactl info >/dev/null 2>&1; then
      ready=1
      break
    fi
    sleep 0.1
  done
  if [ "$ready" != 1 ]; then
    echo "The private sound server (PulseAudio) did not start, so the tests cannot run:" >&2
    cat "$session_dir/pulse.log" >&2
    return 1
  fi

  # Mesa's software renderer stands in for a GPU.
  export LIBGL_ALWAYS_SOFTWARE=1
  export QT_QPA_PLATFORM=xcb
}

# Sway with its headless backend and the software renderer: no GPU, no input devices, no
# seat. Sway refuses to run as root, so under root it runs as nobody, in a runtime folder of
# its own; root's clients reach it by the socket's full path. It is not the clients' default
# display: only what asks for VOXTANDEM_WAYLAND_DISPLAY goes there.
start_wayland_compositor() {
  echo "==> Starting a private Wayland compositor (Sway, headless)"
  local dir="$session_dir/wayland"
  mkdir -p "$dir/runtime"
  cat >"$dir/config" <<'CONFIG'
output HEADLESS-1 resolution 1920x1080 position 0 0
default_border none
default_floating_border none
focus_on_window_activation focus
CONFIG
  local as_user=()
  if [ "$(id -u)" = 0 ]; then
    chmod 711 "$session_dir"
    chmod 755 "$dir"
    chown nobody: "$dir/runtime"
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  fi
  chmod 700 "$dir/runtime"
  env -i PATH="$PATH" HOME="$dir" XDG_RUNTIME_DIR="$dir/runtime" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    "${as_user[@]}" sway --config "$dir/config" >"$dir/sway.log" 2>&1 &
  sway_pid=$!
  local socket= ipc=
  for _ in $(seq 100); do
    kill -0 "$sway_pid" 2>/dev/null || break
    socket=$(find "$dir/runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n1)
    ipc=$(find "$dir/runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1)
    [ -n "$socket" ] && [ -n "$ipc" ] && break
    sleep 0.1
  done
  if [ -z "$socket" ] || [ -z "$ipc" ]; then
    echo "The private Wayland compositor (Sway) did not start:" >&2
    cat "$dir/sway.log" >&2
    return 1
  fi
  export VOXTANDEM_WAYLAND_DISPLAY=$socket VOXTANDEM_SWAYSOCK=$ipc
}

stop_test_session() {
  local pid
  for pid in ${pulse_pid:-} ${sway_pid:-} ${xvfb_pid:-}; do
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  done
  pulse_pid=
  sway_pid=
  xvfb_pid=
  [ -n "${session_dir:-}" ] && rm -rf "$session_dir"
  session_dir=
}
