#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak of a stored offset through the real window and players, under a private X server and
# PulseAudio null sink: round after round of Remember, Synchronization with OFF,
# Differential ON, Synchronization while both play. Not part of the test run (about 20
# minutes for the default 200 rounds).
#   scripts/soak-offset.sh [ROUNDS] [--stall]
# --stall holds the window up for 0.3-1.2 s between the two Synchronizations.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
BUILD_DIR=$build_dir "$root/scripts/build.sh" --target soak_offset

. "$root/scripts/session-env.sh"
start_test_session

echo "==> Soaking the stored offset"
"$build_dir/tests/app/soak_offset" "${1:-200}" "${@:2}"
