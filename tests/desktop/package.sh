#!/usr/bin/env bash
# `cpack -G DEB`: the package holds the programs, the data and the brain
# author's guide under /usr, depends on what the programs load, and lintian
# finds no error and no warning in it, nor, for a hardened build, any missing
# hardening.
# Usage: package.sh BUILD_DIR APP_ID SOUND_MODULE_DIR hardened|instrumented
set -euo pipefail
BUILD=$(realpath "$1")
ID=$2
MODULE_DIR=$3
BUILT=$4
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
for file in ./usr/bin/kvarn ./usr/bin/kvarn-chat ./usr/bin/kvarn-lint ./usr/$MODULE_DIR/libkvarn-sound.so \
    ./usr/$MODULE_DIR/libkvarn-voice.so \
    ./usr/share/kvarn/brain/answer.brain \
    ./usr/share/kvarn/sounds/click.wav ./usr/share/kvarn/sounds/info.wav ./usr/share/applications/$ID.desktop \
    ./usr/share/metainfo/$ID.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/$ID.png \
    ./usr/share/icons/hicolor/256x256/apps/$ID.png ./usr/share/man/man1/kvarn.1.gz \
    ./usr/share/doc/kvarn/copyright ./usr/share/doc/kvarn/changelog.gz ./usr/share/doc/kvarn/brain-format.md.gz; do
  grep -qx -- "$file" "$T/files" || fail "the package lacks $file"
done
pass "the package holds the programs, the data, the menu entry and its documents"
zcat "$T/root/usr/share/man/man1/kvarn.1.gz" | grep -q '^\.I /usr/share/doc/kvarn/brain\\-format\.md\.gz$' ||
  fail "man kvarn does not name /usr/share/doc/kvarn/brain-format.md.gz"
zcat "$T/root/usr/share/doc/kvarn/brain-format.md.gz" | grep -q '^## Whole words$' || fail "brain-format.md.gz is not the guide"
pass "man kvarn names the brain author's guide, which the package holds"

depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6multimedia6 libqt6core6 libsndfile1 libstdc++6 libc6; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
for extra in fonts-wine qt6-wayland espeak-ng; do
  [[ "$(dpkg-deb -f "$DEB" Recommends)" == *"$extra"* ]] || fail "Recommends lacks $extra"
done
pass "Depends: $depends"

for script in postinst postrm triggers; do
  dpkg-deb -I "$DEB" "$script" >/dev/null 2>&1 && fail "the package has a $script: $(dpkg-deb -I "$DEB" "$script")"
done
pass "no maintainer scripts and no triggers (the sound and voice modules are private, loaded by their paths)"

# Lintian's overrides, where there are any, travel in the package itself.
# Its informational tags too, for the hardening ones.
status=0
lintian --display-info --no-tag-display-limit "$DEB" >"$T/lintian.log" 2>&1 || status=$?
[ "$status" -le 1 ] || { cat "$T/lintian.log" >&2; fail "lintian could not check the package (status $status)"; }
blocking='^[EW]: '
[ "$BUILT" = hardened ] && blocking='^[EW]: |^I: .* hardening-'
grep -E "$blocking" "$T/lintian.log" && fail "lintian reports the above"
grep -q '^' "$T/lintian.log" && cat "$T/lintian.log"
pass "lintian: no error, no warning$([ "$BUILT" = hardened ] && echo ' and no hardening missing')"
