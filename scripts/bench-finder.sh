#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the benchmark of finding the offset from the sound: generated films
# against their voice-overs and dubs (and another film's), against translations made for
# another cut (scenes missing, material put in, with and without a PAL speed, and a
# two-hour one with four cuts), then the two-hour pairs timed against ffmpeg decoding both
# tracks' sound, with the machine's load. The search itself needs no display and no
# sound server; the full run then also listens, through the real window and players in a
# private X server and PulseAudio null sink, where a two-hour PAL translation used as found
# is heard at 10, 60 and 90 minutes.
#   scripts/bench-finder.sh            full run (media made once, then cached)
#   scripts/bench-finder.sh --quick    shorter films, no two-hour pair, no listening
# Generated media are cached in BUILD_DIR/finder-bench-media; the tables are also written to
# BUILD_DIR/finder-bench-results.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
BUILD_DIR=$build_dir "$root/scripts/build.sh" --target voxtandem voxtandem-finder-bench \
  voxtandem-finder-heard

echo "==> Running the finder benchmark"
media=$build_dir/finder-bench-media
report=$build_dir/finder-bench-results.md
"$build_dir/bench/voxtandem-finder-bench" --media "$media" --program "$build_dir/app/voxtandem" \
  --report "$report" "$@"

for argument in "$@"; do
  [ "$argument" = --quick ] && exit 0
done

echo "==> Listening to two-hour PAL translations used as found"
. "$root/scripts/session-env.sh"
start_test_session
heard() {
  local translation=$1 auto=$2
  echo
  echo "| $(basename "$translation"), Auto $auto | minutes | heard off the film, ms | copy's score | film's score |"
  echo "|---|---|---|---|---|"
  if [ "$auto" = ON ]; then
    FINDER_HEARD_AUTO=1 "$build_dir/bench/voxtandem-finder-heard" "$media/L-7200-film.mkv" "$translation"
  else
    "$build_dir/bench/voxtandem-finder-heard" "$media/L-7200-film.mkv" "$translation"
  fi | while read -r minutes error copy film; do
    echo "| | $minutes | $error | $copy | $film |"
  done
}
{
  for translation in "$media"/L-7200-voiceover-*-0.959040.mp3 "$media"/L-7200-voiceover-*-1.041667.mp2; do
    for auto in OFF ON; do
      heard "$translation" "$auto"
    done
  done
} | tee -a "$report"
