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

# The sanitizer run: every test on the AddressSanitizer + UBSan build, where any memory error,
# undefined behaviour or leak in a test's process, or in a program it starts, fails that test.
# Leaks of a few system libraries are not ours and are named in tests/lsan.supp. The leak
# check runs at exit and can name only libraries still loaded then, so a small preload turns
# dlclose into a no-op and keeps every library opened at run time (Mesa's GL driver, which
# each picture player loads and unloads) loaded until then: without it such a library's leak
# comes from an unnamed module and no suppression can reach it. The preload comes before the
# sanitizer runtime in the load order, which the runtime allows with verify_asan_link_order=0.
if [ "${SANITIZE:-0}" = 1 ]; then
  keep_loaded=$build_dir/tests/support/sanitizer/libkeeplibrariesloaded.so
  if [ ! -f "$keep_loaded" ]; then
    echo "Not built: $keep_loaded" >&2
    exit 1
  fi
  export LD_PRELOAD=$keep_loaded${LD_PRELOAD:+:$LD_PRELOAD}
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

echo "==> Running the tests"
ctest --test-dir "$build_dir" --output-on-failure --timeout 600
