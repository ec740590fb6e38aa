#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Retakes docs/main-window.png and docs/about.png from the real window under a private X
# server (with a window manager-less Xvfb the window has no frame).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target make_screenshots
build_dir=${BUILD_DIR:-$root/build}
. "$root/scripts/session-env.sh"
start_test_session
echo "==> Taking the pictures"
"$build_dir/tests/app/make_screenshots" "$root/docs"
echo "==> Wrote docs/main-window.png and docs/about.png"
