#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the audible-sync benchmark and runs it under a private X
# server and a private PulseAudio null sink, then prints the results table.
#   scripts/bench.sh            full run (about 40 minutes)
#   scripts/bench.sh --quick    smoke run of a few minutes
#   scripts/bench.sh --only clicktosound   click to sound alone (some 25 minutes)
#   scripts/bench.sh --only cuts   translations made for another cut played across their
#                                  boundaries, each format (some 8 minutes)
# Generated media are cached in BUILD_DIR/bench-media; the table is also written to
# BUILD_DIR/benchmark-results.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
BUILD_DIR=$build_dir "$root/scripts/build.sh" --target voxtandem-bench

. "$root/scripts/session-env.sh"
start_test_session

echo "==> Running the benchmark"
"$build_dir/bench/voxtandem-bench" --media "$build_dir/bench-media" \
  --report "$build_dir/benchmark-results.md" "$@"
