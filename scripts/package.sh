#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package: builds the program alone (no tests, no benchmark) into
# BUILD_DIR (default: build-deb) and has CPack put what `cmake --install` installs under
# /usr into dist/voxtandem_VERSION_ARCH.deb. dpkg-shlibdeps names the libraries it needs.
# lintian then checks the package as Debian would: any error or warning fails the run.
#   ./scripts/package.sh && sudo apt install ./dist/voxtandem_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-deb}
dist_dir=${DIST_DIR:-$root/dist}

"$root/scripts/install-deps.sh" package

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
echo "==> Configuring $build_dir"
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOXTANDEM_TESTS=OFF \
  -DVOXTANDEM_BENCH=OFF "${launcher[@]}" >/dev/null
echo "==> Building"
cmake --build "$build_dir" -j"$(nproc)"
echo "==> Packaging"
mkdir -p "$dist_dir"
(cd "$build_dir" && fakeroot cpack -G DEB -B "$dist_dir" >/dev/null)
rm -rf "$dist_dir/_CPack_Packages"
deb=$(ls -t "$dist_dir"/voxtandem_*.deb | head -n1)
echo "==> $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
echo "==> lintian"
# --fail-on makes warnings fail the run as errors do; informational tags are shown, and left.
lintian --display-info --fail-on error,warning "$deb"
echo "==> lintian: no error, no warning"
