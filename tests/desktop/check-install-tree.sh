#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix, as a packager would, and checks what lands there:
# the program, the desktop entry, the icons and the metainfo, each validated with the
# desktop's own tools, and the manual page, which must render and name every option that
# --help prints.
#   check-install-tree.sh BUILD_DIR APP_ID VERSION
# Exit 77 (skipped) when a tool is missing, unless CI=true, where that is a failure.
set -euo pipefail
build_dir=$1
app_id=$2
version=$3

for tool in desktop-file-validate appstreamcli identify man; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing (desktop-file-utils, appstream, imagemagick, man-db)" >&2
    [ "${CI:-}" = true ] && exit 1
    exit 77
  fi
done

prefix=$(mktemp -d "${TMPDIR:-/tmp}/voxtandem-prefix.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
must_exist() {
  [ -f "$prefix/$1" ] || fail "$1 is not installed"
}

must_exist bin/voxtandem
[ -x "$prefix/bin/voxtandem" ] || fail "bin/voxtandem is not executable"
desktop=share/applications/$app_id.desktop
metainfo=share/metainfo/$app_id.metainfo.xml
must_exist "$desktop"
must_exist "$metainfo"
must_exist "share/icons/hicolor/scalable/apps/$app_id.svg"
for size in 16 22 24 32 48 64 128 256; do
  png=share/icons/hicolor/${size}x${size}/apps/$app_id.png
  must_exist "$png"
  if [ -f "$prefix/$png" ]; then
    drawn=$(identify -format '%wx%h %m' "$prefix/$png")
    [ "$drawn" = "${size}x${size} PNG" ] || fail "$png is $drawn"
  fi
done

# The desktop's own checks.
desktop-file-validate "$prefix/$desktop" || fail "desktop-file-validate refused $desktop"
appstreamcli validate --no-net --explain "$prefix/$metainfo" ||
  fail "appstreamcli refused $metainfo"

# The entry starts the installed program with the chosen files and shows the installed icon.
entry() { sed -n "s/^$1=//p" "$prefix/$desktop"; }
[ "$(entry Exec)" = "voxtandem %F" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$app_id" ] || fail "Icon is '$(entry Icon)'"
for category in AudioVideo Video Player Qt; do
  entry Categories | tr ';' '\n' | grep -qx "$category" || fail "category $category missing"
done
for type in video/mp4 video/x-matroska video/x-msvideo video/mpeg audio/mpeg audio/x-wav; do
  entry MimeType | tr ';' '\n' | grep -qx "$type" || fail "MimeType lacks $type"
done
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$prefix/$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
grep -q "<release version=\"$version\"" "$prefix/$metainfo" ||
  fail "the metainfo has no release $version"
# Software centres and menus under a Russian desktop show the Russian texts.
for key in 'Name\[ru\]' 'Comment\[ru\]'; do
  [ -n "$(entry "$key")" ] || fail "the desktop entry has no ${key//\\/}"
done
for tag in summary p li; do
  grep -q "<$tag xml:lang=\"ru\">" "$prefix/$metainfo" ||
    fail "the metainfo has no Russian <$tag>"
done

# The installed program answers without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/voxtandem" --version) ||
  fail "--version failed"
[ "$out" = "voxtandem $version" ] || fail "--version printed '$out'"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/voxtandem" --help) || fail "--help failed"
for option in "FILM \[TRANSLATION\]" --find-offset --json --version; do
  grep -q -- "$option" <<<"$help" || fail "--help does not list $option"
done

# The licence and the changelog travel with the program: the copyright file in the
# machine-readable form, the changelog with an entry for this version.
docdir=share/doc/voxtandem
must_exist "$docdir/copyright"
must_exist "$docdir/changelog.gz"
if [ -f "$prefix/$docdir/copyright" ]; then
  head -n1 "$prefix/$docdir/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$docdir/copyright is not in the machine-readable format"
  grep -qx 'License: GPL-3+' "$prefix/$docdir/copyright" || fail "$docdir/copyright lacks GPL-3+"
fi
if [ -f "$prefix/$docdir/changelog.gz" ]; then
  gzip -dc "$prefix/$docdir/changelog.gz" | sed -n 1p | grep -q "^voxtandem ($version) " ||
    fail "$docdir/changelog.gz does not begin with an entry for $version"
fi

# The manual page renders without a warning from the formatter, and names every option
# --help lists: an option added to the program and not to the page is caught here.
page=share/man/man1/voxtandem.1.gz
must_exist "$page"
if [ -f "$prefix/$page" ]; then
  # Wide enough that no option is broken across lines; the C.UTF-8 locale as a packager's
  # checker reads it.
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -E UTF-8 -l "$prefix/$page" \
    2>"$prefix/man-warnings" | col -b) || fail "man -l could not render $page"
  [ ! -s "$prefix/man-warnings" ] || fail "man -l warns about $page: $(cat "$prefix/man-warnings")"
  grep -q "^NAME" <<<"$rendered" || fail "$page has no NAME section"
  grep -qF "Voxtandem $version" <<<"$rendered" || fail "$page does not give version $version"
  options=$(grep -oE -- '(^|[^A-Za-z0-9-])--?[a-z][a-z0-9-]*' <<<"$help" | sed 's/^[^-]*//' |
    sort -u)
  [ -n "$options" ] || fail "found no option in --help"
  for option in $options; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$rendered" ||
      fail "the manual page does not name $option, which --help lists"
  done
fi

# Under a Russian desktop the command line still speaks English.
help_ru=$(env -u DISPLAY -u WAYLAND_DISPLAY LANGUAGE= LC_ALL= LANG=ru_RU.UTF-8 \
  "$prefix/bin/voxtandem" --help) || fail "--help failed under a Russian locale"
[ "$help_ru" = "$help" ] || fail "--help changes under a Russian locale"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "The install tree under a fresh prefix is complete and valid."
