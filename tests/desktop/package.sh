#!/usr/bin/env bash
# `cpack -G DEB`: the package holds the programs and the data under /usr, its
# menu entry starts in /usr/share/kvarn, and it depends on what the programs
# load. Usage: package.sh BUILD_DIR APP_ID
set -euo pipefail
BUILD=$(realpath "$1")
ID=$2
T=$(mktemp -d /tmp/kvarn-deb-XXXXXX)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$T" >"$T/cpack.log" 2>&1 || { cat "$T/cpack.log" >&2; fail "cpack failed"; }
grep -i "warning" "$T/cpack.log" && fail "cpack warned (see above)"
debs=("$T"/kvarn_*.deb)
[ -f "${debs[0]}" ] || fail "no kvarn_*.deb in $(ls "$T")"
DEB=${debs[0]}
dpkg-deb -x "$DEB" "$T/root"
version=$("$T/root/usr/bin/kvarn-chat" --version </dev/null)
[ "$(dpkg-deb -f "$DEB" Version)" = "${version##* }" ] ||
  fail "the package's version is $(dpkg-deb -f "$DEB" Version), its kvarn-chat's $version"

dpkg-deb -c "$DEB" | awk '{print $6}' >"$T/files"
for file in ./usr/bin/kvarn ./usr/bin/kvarn-chat ./usr/bin/kvarn-lint ./usr/lib/kvarn/libkvarn-sound.so \
    ./usr/share/kvarn/brain/answer.brain \
    ./usr/share/kvarn/sounds/click.wav ./usr/share/kvarn/sounds/info.wav ./usr/share/applications/$ID.desktop \
    ./usr/share/metainfo/$ID.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/$ID.png; do
  grep -qx -- "$file" "$T/files" || fail "the package lacks $file"
done
grep -qx 'Path=/usr/share/kvarn' "$T/root/usr/share/applications/$ID.desktop" ||
  fail "the packaged entry has $(grep '^Path=' "$T/root/usr/share/applications/$ID.desktop")"
pass "the package holds the programs, the data, and an entry that starts in /usr/share/kvarn"

depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6multimedia6 libqt6core6 libsndfile1 libstdc++6 libc6; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
for extra in fonts-wine qt6-wayland; do
  [[ "$(dpkg-deb -f "$DEB" Recommends)" == *"$extra"* ]] || fail "Recommends lacks $extra"
done
pass "Depends: $depends"
