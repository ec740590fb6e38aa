#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test under a private X server and a
# private PulseAudio null sink. Exits non-zero on any failure.
# SANITIZE=1 runs the same tests on an AddressSanitizer + UBSan build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build_dir=${BUILD_DIR:-$root/build}
[ "${SANITIZE:-0}" = 1 ] && [ -z "${BUILD_DIR:-}" ] && build_dir=$root/build-asan

. "$root/scripts/session-env.sh"
start_test_session

if [ "${SANITIZE:-0}" = 1 ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

echo "==> Running the tests"
ctest --test-dir "$build_dir" --output-on-failure --timeout 600
