#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds into BUILD_DIR (default: build, or build-asan with SANITIZE=1).
# Under CI=true warnings are errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=${SANITIZE:-0}
build_dir=${BUILD_DIR:-$root/build}
if [ "$sanitize" = 1 ] && [ -z "${BUILD_DIR:-}" ]; then
  build_dir=$root/build-asan
fi
werror=OFF
if [ "${CI:-}" = true ] || [ "${WERROR:-0}" = 1 ]; then
  werror=ON
fi
san=OFF
[ "$sanitize" = 1 ] && san=ON

echo "==> Configuring $build_dir (warnings as errors: $werror, sanitizers: $san)"
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOXTANDEM_WERROR=$werror -DVOXTANDEM_SANITIZE=$san >/dev/null
echo "==> Building"
cmake --build "$build_dir" -j"$(nproc)" "$@"
