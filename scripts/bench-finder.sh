#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the benchmark of finding the offset from the sound: generated films
# against their voice-overs and dubs (and another film's), against translations made for
# another cut (scenes missing, material put in, with and without a PAL speed, and a
# two-hour one with four cuts), then the two-hour pairs timed against ffmpeg decoding both
# tracks' sound, with the machine's load. The search itself needs no display and no
# sound server; the full run then also listens, through the real window and players in a
# private X server and PulseAudio null sink, where a two-hour PAL translation used as found
# is heard at 10, 60 and 90 minutes, and where translations made for another cut (the
# two-hour one with four cuts and a 12-minute one with two) are heard across each boundary
# of the map as found.
#   scripts/bench-finder.sh            full run (media made once, then cached)
#   scripts/bench-finder.sh --quick    shorter films, no two-hour pair; listens across the
#                                      boundaries of one cut case only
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

quick=0
for argument in "$@"; do
  [ "$argument" = --quick ] && quick=1
done

. "$root/scripts/session-env.sh"
start_test_session

# A translation made for another cut, used as found, heard across each boundary of its map:
# the film moved 6 s before it, Synchronization, and played straight across. Each boundary
# is also checked without players: the two files mixed with the translation 4 ms ahead, a
# reading of about 4 ms shows the measure sees the copy there. The verdict: in step within
# 5 ms from a second after each boundary ("merged": within 1.25 ms) where the measure sees
# the copy, and silent through film time the translation lacks (nothing heard beyond the
# film louder than $silent_db dB against it).
silent_db=-25
across() {
  local film=$1 translation=$2 lines checks
  lines=$("$build_dir/bench/voxtandem-finder-heard" --boundaries "$film" "$translation")
  checks=$("$build_dir/bench/voxtandem-finder-heard" --check-boundaries "$film" "$translation" 4 |
    grep -v '^ ' | awk '{ print $3 }')
  lines=$(paste -d' ' <(echo "$lines") <(echo "$checks"))
  echo
  echo "| $(basename "$translation") | boundary, film s | film time lacked before it, s | heard off the film 1-4 s after, ms | copy's score | film's score | heard beyond the film 1-4 s after, dB | ... through the film time lacked, loudest, dB | check: 4 ms ahead read as, ms |"
  echo "|---|---|---|---|---|---|---|---|---|"
  echo "$lines" | while read -r at lacked error copy film_score playing silent check; do
    echo "| | $at | $lacked | $error | $copy | $film_score | $playing | $silent | $check |"
  done
  echo
  echo "| Target | Measured | Result |"
  echo "|---|---|---|"
  echo "$lines" | awk -v limit=5 -v quiet="$silent_db" -v name="$(basename "$translation")" '
    function magnitude(v) { return v < 0 ? -v : v }
    {
      if ($3 != "-") {
        n++
        e = ($3 == "merged") ? 0 : magnitude($3)
        if (e > worst) worst = e
        if ($8 == "merged" || $8 == "-") blind++
      }
      if ($7 != "-") {
        g++
        if ($7 !~ /^-?[0-9]/) unheard++
        else if (g == 1 || $7 + 0 > loudest) loudest = $7 + 0
      }
    }
    END {
      ok = n > 0 && worst <= limit && blind == 0 && unheard == 0 && (g == 0 || loudest <= quiet)
      printf "| %s: in step within %d ms 1 s after each boundary, silent (<= %d dB) through each scene lacked | %d boundaries, worst %.2f ms, %d where the check did not see the copy; %d scenes lacked%s | %s |\n",
        name, limit, quiet, n, worst, blind, g, (g ? sprintf(", loudest %.1f dB", loudest) : ""),
        (ok ? "**pass**" : "**FAIL**")
    }'
}

if [ "$quick" = 1 ]; then
  echo "==> Listening across the boundaries of a translation made for another cut"
  for translation in "$media"/A-420-voiceover-cut-2-0.00-1.000000*.mp3; do
    across "$media/A-420-film.mkv" "$translation"
  done | tee -a "$report"
  exit 0
fi

echo "==> Listening to two-hour PAL translations used as found"
heard() {
  local translation=$1 auto=$2
  echo
  echo "| $(basename "$translation"), Auto $auto | minutes | heard off the film, ms | copy's score | film's score | the same, the film's sound taken out first, ms | copy's score |"
  echo "|---|---|---|---|---|---|---|"
  if [ "$auto" = ON ]; then
    FINDER_HEARD_AUTO=1 "$build_dir/bench/voxtandem-finder-heard" "$media/L-7200-film.mkv" "$translation"
  else
    "$build_dir/bench/voxtandem-finder-heard" "$media/L-7200-film.mkv" "$translation"
  fi | while read -r minutes error copy film rest rest_copy; do
    echo "| | $minutes | $error | $copy | $film | $rest | $rest_copy |"
  done
}
{
  for translation in "$media"/L-7200-voiceover-*-0.959040.mp3 "$media"/L-7200-voiceover-*-1.041667.mp2; do
    for auto in OFF ON; do
      heard "$translation" "$auto"
    done
  done
} | tee -a "$report"

echo "==> Listening across the boundaries of translations made for another cut"
{
  for translation in "$media"/A-720-voiceover-cut-2-0.00-1.000000*.mp3; do
    across "$media/A-720-film.mkv" "$translation"
  done
  for translation in "$media"/L-7200-voiceover-cut-2-40.00-0.959040*.mp3; do
    across "$media/L-7200-film.mkv" "$translation"
  done
} | tee -a "$report"
