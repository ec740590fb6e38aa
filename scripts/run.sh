#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts Voxtandem; its arguments go to the program
# (a film and a translation to open).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
"$root/scripts/build.sh" --target voxtandem
echo "==> Starting Voxtandem"
exec "${BUILD_DIR:-$root/build}/app/voxtandem" "$@"
