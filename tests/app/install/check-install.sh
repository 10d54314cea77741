#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that it installs like a desktop application: the
# executable on the PATH, a valid desktop entry whose icon and command resolve, the icons in the theme
# layout and the string tables.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" > /dev/null

fail() { echo "check-install: $*" >&2; exit 1; }

found=$(PATH="$prefix/bin:/usr/bin:/bin" command -v veilmark) || fail "veilmark is not on the PATH"
[ "$found" = "$prefix/bin/veilmark" ] || fail "veilmark found at $found"
[ -x "$found" ] || fail "veilmark is not executable"

desktop="$prefix/share/applications/veilmark.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
fi
grep -qx 'Exec=veilmark' "$desktop" || fail "the desktop entry does not start veilmark"
grep -qx 'Icon=veilmark' "$desktop" || fail "the desktop entry names another icon"

for size in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/veilmark.png"
  [ -s "$icon" ] || fail "no ${size}px icon"
done

for language in en zh-Hans; do
  [ -s "$prefix/share/veilmark/Larkpin_Larkpin.bundle/$language.lproj/Localizable.strings" ] \
    || fail "no $language string table"
done
echo "check-install: installed as a desktop application"
