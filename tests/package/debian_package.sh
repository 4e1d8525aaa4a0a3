#!/usr/bin/env bash
# Builds the Debian package with scripts/package into a temporary folder, checks it
# with lintian, checks its contents and its dependencies, unpacks it into a
# temporary root and starts the unpacked program under Xvfb until its window shows,
# then closes it. Nothing is installed on the machine.
# Usage: debian_package.sh <source folder>
set -eEuo pipefail
trap 'echo "${BASH_SOURCE[0]}:$LINENO: \"$BASH_COMMAND\" failed with exit code $?" >&2' ERR
# shellcheck source=../realwindow/xsession.sh source-path=SCRIPTDIR
source "$(dirname "$0")/../realwindow/xsession.sh"
source_dir=$1

version=$(sed -n 's/^project([A-Za-z]* VERSION \([^ )]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "CMakeLists.txt's project() names no VERSION"

echo "== changelog"
# The package's version is debian/changelog's newest entry; without an epoch and a
# Debian revision it must be the program's version.
packaged=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
upstream=${packaged#*:}
upstream=${upstream%-*}
[ "$upstream" = "$version" ] || fail "debian/changelog's newest entry is $packaged" \
    "(upstream version $upstream), but project(VERSION) in CMakeLists.txt is $version"
echo "debian/changelog: $packaged, CMakeLists.txt: $version"

deb="$work/out/roomplanner_${packaged}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
"$source_dir/scripts/package" --no-deps "$work/out" >"$work/build.log" 2>&1 \
    || fail "scripts/package failed: $(tail -n 30 "$work/build.log")"
[ -f "$deb" ] || fail "$(basename "$deb") was not built"

# Errors and warnings fail; informational tags are shown. The one expected is
# spelling-error-in-binary for "excercise": the built-in catalogue's entry name
# and picture are spelled that way on purpose.
echo "== lintian"
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1 \
    || lintian_failed=true
grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" || true
[ -z "${lintian_failed:-}" ] || fail "lintian found errors or warnings"

echo "== control"
dpkg-deb --info "$deb"
[ "$(dpkg-deb --field "$deb" Package)" = roomplanner ] || fail "wrong package name"
[ "$(dpkg-deb --field "$deb" Version)" = "$packaged" ] || fail "the version is not $packaged"
depends=$(dpkg-deb --field "$deb" Depends)

echo "== contents"
dpkg-deb --contents "$deb"
root="$work/root"
dpkg -x "$deb" "$root"
id=org.roomplanner.RoomPlanner
for file in \
    usr/bin/roomplanner \
    usr/libexec/roomplanner/roomplanner-picture-worker \
    usr/share/applications/$id.desktop \
    usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg \
    usr/share/icons/hicolor/256x256/apps/$id.png \
    usr/share/man/man1/roomplanner.1.gz \
    usr/share/doc/roomplanner/copyright \
    usr/share/doc/roomplanner/changelog.gz; do
    [ -f "$root/$file" ] || fail "$file is not in the package"
done
[ -x "$root/usr/bin/roomplanner" ] || fail "the program is not executable"
[ -x "$root/usr/libexec/roomplanner/roomplanner-picture-worker" ] \
    || fail "the picture worker is not executable"
changelog=$(zcat "$root/usr/share/doc/roomplanner/changelog.gz")
[[ ${changelog%%$'\n'*} == "roomplanner ($packaged) "* ]] \
    || fail "the changelog's entry is not for $packaged: ${changelog%%$'\n'*}"
# The newest release the desktop metadata announces must be this one.
newest=$(grep -m1 '<release ' "$root/usr/share/metainfo/$id.metainfo.xml") \
    || fail "the AppStream metadata names no release"
[[ $newest == *"version=\"$version\""* ]] \
    || fail "the AppStream metadata's newest release is not $version: $newest"

# Depends names exactly the packages that hold the libraries the program and its
# picture worker link, the Qt 6 libraries among them: found by dpkg-shlibdeps, not
# written by hand.
echo "== Depends: $depends"
# Each command's whole output is taken before it is searched: a reader that stops
# at its first match would end the writer with SIGPIPE, and the pipeline with it.
needed=$(objdump -p "$root/usr/bin/roomplanner" "$root/usr/libexec/roomplanner/roomplanner-picture-worker" \
    | awk '$1 == "NEEDED" { print $2 }' | sort -u)
cache=$(ldconfig -p)
owners=()
for library in $needed; do
    path=$(awk -v name="$library" '$1 == name { print $NF; exit }' <<<"$cache")
    [ -n "$path" ] || fail "$library is not in the linker cache"
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null) \
        || fail "no installed package holds $library"
    owners+=("${owner%%:*}")
done
# Besides those, the packages of the image readers Qt loads at run time: without them
# WebP, TIFF, SVG and PDF pictures would draw nothing.
readers=(libqt6svg6 qt6-image-formats-plugin-pdf qt6-image-formats-plugins)
read -r -a depended <<<"$(sed -E 's/ \([^)]*\)//g; s/[,|]/ /g' <<<"$depends")"
for owner in "${owners[@]}" "${readers[@]}"; do
    [[ " ${depended[*]} " == *" $owner "* ]] || fail "$owner is not in Depends: $depends"
done
for package in "${depended[@]}"; do
    [[ " ${owners[*]} ${readers[*]} " == *" $package "* ]] \
        || fail "Depends names $package, which holds no linked library nor image reader"
done
for qt in libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -Eq "(^|, )$qt \(>= 6" <<<"$depends" || fail "Depends lacks $qt: $depends"
done
# The picture worker's sandbox.
grep -Eq "(^|, )libseccomp2( |,|$)" <<<"$depends" || fail "Depends lacks libseccomp2: $depends"

echo "== the unpacked program"
start_x
start_planner "$root/usr/bin/roomplanner"
close_planner
echo "PASS: roomplanner_$version lintian-clean, complete, and its unpacked program opened and closed"
