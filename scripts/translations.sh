#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's catalogs (translations/voxtandem_*.ts) against the texts in the code.
#   translations.sh update   takes every tr() text of the program into each catalog (new
#                            ones unfinished, gone ones dropped), for a translator to fill in
#   translations.sh check    fails when a catalog lacks a text of the code, or has one left
#                            unfinished or untranslated; changes nothing
#   translations.sh new LANG starts the catalog of another language (de, pt_BR), every text
#                            in it unfinished
# LUPDATE and LRELEASE name the tools when they are not on the PATH or in Qt's folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
case "$mode" in
  update | check) ;;
  new)
    language=${2:-}
    if ! [[ "$language" =~ ^[a-z]{2,3}(_[A-Za-z0-9]+)*$ ]]; then
      echo "usage: $0 new LANG (a language code such as de or pt_BR)" >&2
      exit 2
    fi
    if [ -e "$root/translations/voxtandem_$language.ts" ]; then
      echo "translations/voxtandem_$language.ts exists already" >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: $0 update|check|new LANG" >&2
    exit 2
    ;;
esac

tool() {
  local name=$1 given=$2
  if [ -n "$given" ]; then
    echo "$given"
  elif [ -x "/usr/lib/qt6/bin/$name" ]; then
    echo "/usr/lib/qt6/bin/$name"
  elif command -v "$name" >/dev/null 2>&1; then
    command -v "$name"
  else
    echo "$name is missing: install qt6-l10n-tools (scripts/install-deps.sh)" >&2
    exit 1
  fi
}
lupdate=$(tool lupdate "${LUPDATE:-}")
lrelease=$(tool lrelease "${LRELEASE:-}")

work=$(mktemp -d "${TMPDIR:-/tmp}/voxtandem-catalogs.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The program's own sources: not the tests, the benchmarks or any build folder.
(cd "$root" && find . -mindepth 1 \
  \( -path ./tests -o -path ./bench -o -path './build*' -o -path './.*' \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print) | sed 's|^\./||' | sort >"$work/sources"

if [ "$mode" = new ]; then
  (cd "$root" && "$lupdate" -silent -I . -locations none -source-language en \
    -target-language "$language" "@$work/sources" -ts "translations/voxtandem_$language.ts")
  echo "==> Started translations/voxtandem_$language.ts"
  exit 0
fi

status=0
shopt -s nullglob
catalogs=("$root"/translations/voxtandem_*.ts)
if [ ${#catalogs[@]} -eq 0 ]; then
  echo "no catalog in translations/" >&2
  exit 1
fi
for catalog in "${catalogs[@]}"; do
  name=$(basename "$catalog")
  target=$catalog
  if [ "$mode" = check ]; then
    target=$work/$name
    cp "$catalog" "$target"
  fi
  # No line numbers: they would change the catalog at every edit of the code.
  (cd "$root" && "$lupdate" -silent -I . -locations none -no-obsolete "@$work/sources" \
    -ts "$target")
  if [ "$mode" = update ]; then
    echo "==> Updated translations/$name"
    continue
  fi
  report=$("$lrelease" "$target" -qm "$work/${name%.ts}.qm" 2>&1)
  unfinished=$(sed -n 's/.*(\([0-9]*\) finished and \([0-9]*\) unfinished).*/\2/p' <<<"$report")
  untranslated=$(sed -n 's/.*Ignored \([0-9]*\) untranslated.*/\1/p' <<<"$report")
  if [ -z "$unfinished" ]; then
    echo "$name: lrelease gave no count:" >&2
    echo "$report" >&2
    status=1
  elif [ "$unfinished" != 0 ] || [ -n "$untranslated" ]; then
    echo "$name: ${unfinished} unfinished, ${untranslated:-0} untranslated:" >&2
    echo "$report" >&2
    # Which texts, for the translator.
    grep -B3 'type="unfinished"' "$target" | grep '<source>' | sed 's/^ */  /' >&2 || true
    status=1
  else
    echo "$name: $(grep -o 'Generated [0-9]* translation(s)' <<<"$report"), none unfinished"
  fi
done
exit $status
