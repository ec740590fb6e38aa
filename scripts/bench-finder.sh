#!/usr/bin/env bash
# Builds and runs the benchmark of finding the offset from the sound: generated films
# against their voice-overs and dubs (and another film's), then a two-hour pair timed
# against ffmpeg decoding both tracks' sound. Needs no display and no sound server.
#   scripts/bench-finder.sh            full run (media made once, then cached)
#   scripts/bench-finder.sh --quick    shorter films, no two-hour pair
# Generated media are cached in BUILD_DIR/finder-bench-media; the table is also written to
# BUILD_DIR/finder-bench-results.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
BUILD_DIR=$build_dir "$root/scripts/build.sh" --target voxtandem voxtandem-finder-bench

echo "==> Running the finder benchmark"
"$build_dir/bench/voxtandem-finder-bench" --media "$build_dir/finder-bench-media" \
  --program "$build_dir/app/voxtandem" --report "$build_dir/finder-bench-results.md" "$@"
