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

# The sanitizer run: the same tests on the AddressSanitizer + UBSan build (build-asan), where a
# memory error, undefined behaviour or leak in a test's process, or in a program it starts,
# fails that test. Leaks of the few system libraries named in tests/lsan.supp are not ours.
# The leak check runs at exit and can name only libraries still loaded then; Mesa's GL driver
# is loaded and unloaded again by every picture player, and a block it left would come from
# an unnamed module that no suppression reaches. So a small preload turns dlclose into a
# no-op, keeping every library opened at run time loaded to the end (the project's own code
# is linked in, never opened so, and nothing of it is hidden). The preload comes before the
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
