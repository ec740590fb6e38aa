#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Retakes docs/main-window.png, docs/about.png, docs/find-map.png (the find dialog's map
# of a dub made for another cut) and docs/track-menu.png (the film's track menu) from the
# real window under a private X server (with a window manager-less Xvfb the window has no
# frame), and the same in Russian (docs/main-window-ru.png, docs/about-ru.png,
# docs/find-map-ru.png, docs/track-menu-ru.png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target make_screenshots
build_dir=${BUILD_DIR:-$root/build}
. "$root/scripts/session-env.sh"
start_test_session
echo "==> Taking the pictures"
LANGUAGE= LC_ALL=C LC_MESSAGES= LANG=C "$build_dir/tests/app/make_screenshots" "$root/docs"
echo "==> Wrote docs/main-window.png, docs/about.png, docs/find-map.png and docs/track-menu.png"
LANGUAGE= LC_ALL= LC_MESSAGES= LANG=ru_RU.UTF-8 "$build_dir/tests/app/make_screenshots" \
  "$root/docs" -ru
echo "==> Wrote docs/main-window-ru.png, docs/about-ru.png, docs/find-map-ru.png and"
echo "    docs/track-menu-ru.png"
