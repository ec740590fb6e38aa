#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The film's picture against mpv's own: the same generated 720p film (H.264 + AAC, 25 fps)
# played for the same time by the window's film player (its picture 1280x720) and by
# `mpv --vo=gpu` (its window 1280x720), one after the other in one run, on the same OpenGL
# (Mesa's software renderer, as on a machine without a graphics driver) under the private X
# server, or the private Wayland compositor with --wayland. Prints the CPU time (user +
# system), the peak memory (resident set) and the frames the picture output dropped
# (vo-drop-frame-count) of each, and their ratios.
#   scripts/bench-picture.sh [--seconds S] [--rounds N] [--wayland]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
seconds=60
rounds=1
wayland=
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --wayland) wayland=1; shift ;;
    *) echo "usage: $0 [--seconds S] [--rounds N] [--wayland]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh"
BUILD_DIR=$build_dir "$root/scripts/build.sh" --target voxtandem-picture-bench

. "$root/scripts/session-env.sh"
start_test_session
if [ -n "$wayland" ]; then
  export WAYLAND_DISPLAY=$VOXTANDEM_WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland
  unset DISPLAY
fi

media="$build_dir/bench-media"
mkdir -p "$media"
film="$media/picture-720p-$((seconds + 5))s.mkv"
if [ ! -s "$film" ]; then
  echo "==> Making the 720p film"
  ffmpeg -nostdin -loglevel error -y \
    -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$((seconds + 5))" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$((seconds + 5))" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k "$film.part.mkv"
  mv "$film.part.mkv" "$film"
fi

# mpv tells its figure the same way, from the same property, after the same time of play.
script="$session_dir/drops.lua"
cat >"$script" <<LUA
mp.register_event("playback-restart", function()
  if started then return end
  started = true
  mp.add_timeout($seconds, function()
    io.stdout:write("vo-drop-frame-count " .. mp.get_property("vo-drop-frame-count") .. "\n")
    io.stdout:flush()
    mp.command("quit")
  end)
end)
LUA

# Runs a command, and prints "cpu-seconds peak-kib drops" for it.
measure() {
  local out="$session_dir/out" usage="$session_dir/usage"
  /usr/bin/time -f "%U %S %M" -o "$usage" "$@" >"$out" 2>"$session_dir/err" || {
    echo "failed: $*" >&2
    cat "$session_dir/err" >&2
    return 1
  }
  local drops
  drops=$(awk '/^vo-drop-frame-count/ { print $2 }' "$out")
  awk -v drops="${drops:-?}" '{ printf "%.2f %d %s\n", $1 + $2, $3, drops }' "$usage"
}

echo "==> Playing $seconds s, $rounds round(s); load before: $(cut -d' ' -f1-3 /proc/loadavg)"
results=()
for round in $(seq "$rounds"); do
  ours=$(measure "$build_dir/bench/voxtandem-picture-bench" "$film" "$seconds" 1280x720)
  theirs=$(measure mpv --no-config --vo=gpu --gpu-api=opengl --gpu-sw --hwdec=no \
    --ao=pulse --geometry=1280x720 --no-osc --really-quiet --script="$script" "$film")
  echo "  round $round: Voxtandem $ours | mpv $theirs"
  results+=("$ours $theirs")
done
echo "==> Load after: $(cut -d' ' -f1-3 /proc/loadavg)"

printf '%s\n' "${results[@]}" | awk -v rounds="$rounds" -v seconds="$seconds" '
  { oc += $1; om += $2; od += $3; mc += $4; mm += $5; md += $6 }
  END {
    n = NR
    printf "\n| %d s of the 720p film, mean of %d | CPU s | Peak memory MiB | Dropped frames |\n", seconds, n
    printf "|---|---|---|---|\n"
    printf "| Voxtandem film player | %.2f | %.1f | %.1f |\n", oc / n, om / n / 1024, od / n
    printf "| mpv --vo=gpu | %.2f | %.1f | %.1f |\n", mc / n, mm / n / 1024, md / n
    printf "| Ratio | %.2f x | %.2f x | %+.1f frames |\n", oc / mc, om / mm, (od - md) / n
  }'
