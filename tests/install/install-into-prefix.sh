#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed programs from elsewhere, with
# nothing beside them: they must find the shipped files under the prefix.
# Usage: install-into-prefix.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
prefix=$tmp/prefix
for f in bin/zentrix-cli share/zentrix/Zentrix.cs.dat share/zentrix/Zentrix.en.dat share/zentrix/Zentrix.cs.lng \
  share/zentrix/Zentrix.en.lng share/zentrix/Zentrix.zh.lng share/man/man1/zentrix-cli.1.gz; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done
gui=false
[ -f "$build/src/app/zentrix" ] && gui=true
if $gui; then
  for f in bin/zentrix share/zentrix/Zentrix.iml share/applications/zentrix.desktop \
    share/icons/hicolor/scalable/apps/zentrix.svg share/icons/hicolor/48x48/apps/zentrix.png \
    share/man/man1/zentrix.1.gz; do
    [ -f "$prefix/$f" ] || fail "$f was not installed"
  done
fi

# A user with empty folders, in a working folder without shipped files, system folders that
# hold none either: only the prefix has them.
mkdir -p "$tmp/home" "$tmp/cwd"
run() {
  (cd "$tmp/cwd" && env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_DATA_DIRS="$tmp/nowhere" "$@")
}

# 28 October is line 302 of a leap year; the shipped Czech name, not the fallback "Den 302".
expected=$(sed -n 302p "$source/resources/Zentrix.cs.dat" | cut -d= -f2- | sed 's/^[[:space:]]*//;s/[[:space:]]*$//')
[ -n "$expected" ] || fail "the shipped Czech file has no name for 28 October"
got=$(run "$prefix/bin/zentrix-cli" dayname 2013-10-28 --lang cs)
[ "$got" = "$expected" ] || fail "dayname gave '$got', expected '$expected'"
echo "dayname --lang cs: $got"

# The interface language comes from the installed language files too.
paths=$(run LANG=cs_CZ.UTF-8 "$prefix/bin/zentrix-cli" paths)
grep -qx "language:        cs" <<<"$paths" || fail "the Czech language file was not found: $paths"
grep -qF "language file:   $prefix/share/zentrix/Zentrix.cs.lng" <<<"$paths" || fail "language files: $paths"

if $gui; then
  command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (package desktop-file-utils)"
  desktop-file-validate "$prefix/share/applications/zentrix.desktop" || fail "desktop entry"
  grep -qx 'Categories=Utility;' "$prefix/share/applications/zentrix.desktop" || fail "desktop entry category"
  version=$(run "$prefix/bin/zentrix" --version)
  [[ $version == "zentrix (Valtri Zentrix) "* ]] || fail "installed zentrix --version: $version"
fi
echo "installed and found under $prefix"
