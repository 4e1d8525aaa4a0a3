#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the program, its
# picture worker (among the program's private helpers), its desktop entry, icons, AppStream metadata and manual page land where desktops and
# man look, and that the entry and the metadata validate.
# Usage: install_layout.sh <build folder>
set -eEuo pipefail
trap 'echo "${BASH_SOURCE[0]}:$LINENO: \"$BASH_COMMAND\" failed with exit code $?" >&2' ERR
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.roomplanner.RoomPlanner
for file in \
    bin/roomplanner \
    libexec/roomplanner/roomplanner-picture-worker \
    share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg \
    share/icons/hicolor/256x256/apps/$id.png \
    share/man/man1/roomplanner.1; do
    [ -e "$prefix/$file" ] || { echo "FAIL: $file was not installed"; exit 1; }
done
[ -x "$prefix/bin/roomplanner" ] || { echo "FAIL: the program is not executable"; exit 1; }
[ -x "$prefix/libexec/roomplanner/roomplanner-picture-worker" ] \
    || { echo "FAIL: the picture worker is not executable"; exit 1; }

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop"
echo "PASS: installed layout and desktop metadata are valid"
