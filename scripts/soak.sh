#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The long soak, outside the test run: the program's window with both real players on a
# two-hour film and translation, under a private X server and PulseAudio null sink, once on
# the plain build (memory, threads and open files counted) and once on the AddressSanitizer
# + UBSan build (any report fails it). Full screen in and out 500 times while playing, Auto
# every second through the whole film sped up 32 times (three passes; two on the sanitizer
# build: the translation's read cache fills over the first two), then placements at rising
# rates.
# Prints the reliability figures as docs/benchmarks.md has them; exits non-zero when a run
# failed.
# About 25 minutes. Generated media are kept in BUILD_DIR/soak-media.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
asan_dir=${ASAN_BUILD_DIR:-$root/build-asan}
"$root/scripts/install-deps.sh"
BUILD_DIR=$build_dir "$root/scripts/build.sh" --target soak
BUILD_DIR=$asan_dir SANITIZE=1 "$root/scripts/build.sh" --target soak

media=$build_dir/soak-media
mkdir -p "$media"
seconds=7200
if [ ! -s "$media/film.mkv" ]; then
  echo "==> Making a two-hour film"
  ffmpeg -nostdin -y -loglevel error \
    -f lavfi -i "testsrc2=size=64x48:rate=5:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=$seconds" \
    -c:v mpeg4 -q:v 10 -c:a libmp3lame -b:a 16k -ac 1 "$media/film.partial.mkv"
  mv "$media/film.partial.mkv" "$media/film.mkv"
fi
if [ ! -s "$media/translation.mp3" ]; then
  echo "==> Making a two-hour translation"
  ffmpeg -nostdin -y -loglevel error \
    -f lavfi -i "sine=frequency=660:sample_rate=8000:duration=$seconds" \
    -c:a libmp3lame -b:a 16k -ac 1 "$media/translation.partial.mp3"
  mv "$media/translation.partial.mp3" "$media/translation.mp3"
fi

. "$root/scripts/session-env.sh"
start_test_session

status=0
echo "==> Soak on the plain build"
SOAK_PASSES=${SOAK_PASSES:-3} "$build_dir/tests/reliability/soak" "$media/film.mkv" "$media/translation.mp3" \
  2> >(grep -v 'Estimating duration' >&2) | tee "$build_dir/soak-plain.log" || status=1

echo "==> Soak on the AddressSanitizer + UBSan build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
sanitized=none
# Two passes: memory is not counted here.
SOAK_PASSES=2 "$asan_dir/tests/reliability/soak" "$media/film.mkv" "$media/translation.mp3" \
  >"$build_dir/soak-asan.log" 2>"$build_dir/soak-asan.err" || status=1
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$build_dir/soak-asan.err"; then
  sanitized="reported (see $build_dir/soak-asan.err)"
  status=1
fi

fig() { awk -v n="$2" '$1 == "figure" && $2 == n { print $3 + 0 }' "$1"; }
plain=$build_dir/soak-plain.log
asan=$build_dir/soak-asan.log
echo
echo "| Soak (two-hour film and translation) | plain build | ASan + UBSan build |"
echo "|---|---|---|"
echo "| Full screen in and out while playing | $(fig "$plain" fullscreen-rounds) rounds | $(fig "$asan" fullscreen-rounds) rounds |"
echo "| Longest display gap then, ms | $(fig "$plain" fullscreen-longest-tick-gap-ms) | $(fig "$asan" fullscreen-longest-tick-gap-ms) |"
echo "| Memory growth over those rounds, KiB | $(fig "$plain" fullscreen-growth-kib) | (not measured: sanitizer quarantine) |"
echo "| Threads / open files changed | $(fig "$plain" fullscreen-threads-change) / $(fig "$plain" fullscreen-files-change) | $(fig "$asan" fullscreen-threads-change) / $(fig "$asan" fullscreen-files-change) |"
echo "| Auto every 1 s through the whole film at 32x, s of film per pass (passes: $(fig "$plain" auto-passes)) | $(fig "$plain" auto-film-seconds-per-pass) | $(fig "$asan" auto-film-seconds-per-pass) |"
echo "| Auto placements in the last pass | $(fig "$plain" auto-placements-last-pass) | $(fig "$asan" auto-placements-last-pass) |"
echo "| Translation off its place before a placement, worst, s | $(fig "$plain" auto-worst-gap-before-placement-s) | $(fig "$asan" auto-worst-gap-before-placement-s) |"
echo "| Longest display gap after the first pass, ms | $(fig "$plain" auto-longest-tick-gap-ms) | $(fig "$asan" auto-longest-tick-gap-ms) |"
echo "| Memory growth over the last pass, KiB | $(fig "$plain" auto-growth-kib) | (not measured: sanitizer quarantine) |"
echo "| Threads / open files changed | $(fig "$plain" auto-threads-change) / $(fig "$plain" auto-files-change) | $(fig "$asan" auto-threads-change) / $(fig "$asan" auto-files-change) |"
echo "| Placements a second without a missed display tick | $(fig "$plain" load-placements-per-second) | $(fig "$asan" load-placements-per-second) |"
echo "| Sanitizer reports | - | $sanitized |"
echo "| Held (every check of the run) | $(fig "$plain" held) | $(fig "$asan" held) |"
exit $status
