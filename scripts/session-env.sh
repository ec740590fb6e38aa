# Sourced by the test and benchmark scripts: a private X server and a private PulseAudio
# with a null sink, both ended when the calling script exits.
#   start_test_session   sets DISPLAY, PULSE_SERVER, VOXTANDEM_SINK and the GL settings

start_test_session() {
  session_dir=$(mktemp -d "${TMPDIR:-/tmp}/voxtandem-session.XXXXXX")
  trap 'stop_test_session' EXIT

  echo "==> Starting a private X server (Xvfb)"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$session_dir/display" \
    >"$session_dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$session_dir/display" ] && break
    sleep 0.1
  done
  [ -s "$session_dir/display" ] || { echo "Xvfb did not start"; cat "$session_dir/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n1 "$session_dir/display")"

  echo "==> Starting a private PulseAudio with a null sink"
  export XDG_RUNTIME_DIR="$session_dir/runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export VOXTANDEM_SINK=voxtandem_null
  local sock="$session_dir/pulse.sock"
  pulseaudio --daemonize=yes --system=false --exit-idle-time=-1 -n \
    --load="module-null-sink sink_name=$VOXTANDEM_SINK" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$sock" \
    >"$session_dir/pulse.log" 2>&1 || { echo "PulseAudio did not start"; cat "$session_dir/pulse.log"; return 1; }
  export PULSE_SERVER="unix:$sock"
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done

  # Mesa's software renderer stands in for a GPU.
  export LIBGL_ALWAYS_SOFTWARE=1
  export QT_QPA_PLATFORM=xcb
}

stop_test_session() {
  pulseaudio --kill >/dev/null 2>&1 || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" >/dev/null 2>&1 || true
  [ -n "${session_dir:-}" ] && rm -rf "$session_dir"
}
