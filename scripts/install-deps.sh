#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages a task needs. Safe to run again: packages already present
# are left alone.
#   install-deps.sh run    what building and starting the program needs
#   install-deps.sh package  what building and making the Debian package needs
#   install-deps.sh test   that, plus what the tests and the benchmark need (the default)
# Installs as root, or through sudo; with neither it names the packages and stops.
set -euo pipefail

# Building the program (qt6-tools-dev and qt6-l10n-tools compile the window's catalogs).
build_packages=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-base-dev-tools libmpv-dev
  qt6-tools-dev qt6-l10n-tools libpulse-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libfftw3-dev
  librsvg2-bin
)
# Running it: the software OpenGL driver for machines without a graphics driver (and its
# EGL for Wayland), the toolkit's Wayland platform, a font for the toolkit, a sound server
# client, and Qt's own catalogs for the standard dialogs' buttons in the window's language.
run_packages=(
  libgl1-mesa-dri libegl-mesa0 qt6-wayland fonts-dejavu-core libpulse0 qt6-translations-l10n
)
# Making the Debian package: CPack's DEB generator asks dpkg-shlibdeps for the libraries,
# and lintian checks the result as Debian would.
package_packages=(
  dpkg-dev fakeroot file lintian
)
# The tests and the benchmark: media made on the spot, a private X server, Wayland compositor
# (Sway, headless, with grim for its screenshots) and sound server, screenshots, the
# desktop's checks of the installed entry and metainfo, man to render the manual page, and
# setpriv to open a file as an unprivileged user (and to run Sway as one).
test_packages=(
  mpv ffmpeg espeak-ng sox
  xvfb xauth x11-utils sway grim pulseaudio pulseaudio-utils
  imagemagick dbus util-linux time
  desktop-file-utils appstream man-db bsdextrautils
)

task=${1:-test}
case "$task" in
  run) packages=("${build_packages[@]}" "${run_packages[@]}") ;;
  package) packages=("${build_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [run|package|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "==> Every package needed to $task is installed."
  exit 0
fi

# sudo drops the environment: the setting that keeps apt from asking questions is passed
# through env on the far side.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Installing them needs root, and sudo is not available. As root, run:" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    echo "then run this command again." >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "==> Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
