#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: every file is there and valid, the
# installed programs find the installed brain from any folder and a user's own
# before it, and the menu entry, launched as a menu does, shows the character
# with his greeting.
# Usage: install.sh BUILD_DIR SOURCE_DIR APP_ID SOUND_MODULE_DIR
source "$(dirname "$0")/../e2e/xsession.sh"
BUILD=$(realpath "$1")
SOURCE=$(realpath "$2")
ID=$3
MODULE_DIR=$4
PREFIX="$E2E_TMP/prefix"

# The program is started by gio, not by this script: stop it by its path.
stop_installed() {
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/exe" 2>/dev/null)" = "$PREFIX/bin/kvarn" ] && kill "${proc#/proc/}" 2>/dev/null
  done
  cleanup
}
trap stop_installed EXIT

cmake --install "$BUILD" --prefix "$PREFIX" >"$E2E_TMP/install.log" || { cat "$E2E_TMP/install.log" >&2; fail "install failed"; }
for file in bin/kvarn bin/kvarn-chat bin/kvarn-lint $MODULE_DIR/libkvarn-sound.so $MODULE_DIR/libkvarn-voice.so \
    share/applications/$ID.desktop share/metainfo/$ID.metainfo.xml \
    share/man/man1/kvarn.1.gz share/man/man1/kvarn-chat.1.gz share/man/man1/kvarn-lint.1.gz \
    share/doc/kvarn/copyright share/doc/kvarn/changelog.gz share/doc/kvarn/brain-format.md.gz \
    share/kvarn/brain/answer.brain share/kvarn/brain/answer.allowed share/kvarn/sounds/click.wav share/kvarn/sounds/info.wav; do
  [ -s "$PREFIX/$file" ] || fail "$file is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$PREFIX/share/icons/hicolor/${size}x${size}/apps/$ID.png"
  [ "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "no ${size}x${size} icon at $icon"
done
for bin in kvarn kvarn-chat kvarn-lint; do [ -x "$PREFIX/bin/$bin" ] || fail "bin/$bin is not executable"; done
for pair in "brain/answer.brain share/kvarn/brain/answer.brain" "sounds/click.wav share/kvarn/sounds/click.wav" \
    "sounds/info.wav share/kvarn/sounds/info.wav" "ui/icon.png share/icons/hicolor/48x48/apps/$ID.png"; do
  set -- $pair
  cmp -s "$SOURCE/$1" "$PREFIX/$2" || fail "$2 is not a copy of $1"
done
pass "every file is installed"

ENTRY="$PREFIX/share/applications/$ID.desktop"
METAINFO="$PREFIX/share/metainfo/$ID.metainfo.xml"
desktop-file-validate "$ENTRY" || fail "desktop-file-validate rejects the menu entry"
appstreamcli validate --no-net "$METAINFO" || fail "appstreamcli rejects the metainfo"
pass "the menu entry and the metainfo validate"

key() { sed -n "s/^$1=//p" "$ENTRY"; }
[ -z "$(key Path)" ] || fail "Path=$(key Path): the programs find their data themselves"
[ "$(key Exec | tr '\n' '|')" = "kvarn|kvarn --voice|" ] || fail "the entry and its action start $(key Exec | tr '\n' '|')"
[ "$(sed -n '/^\[Desktop Action voice\]/,$ s/^Name=//p' "$ENTRY")" = "Кварн вслух" ] || fail "the action is not named Кварн вслух"
[ "$(key Icon)" = "$ID" ] || fail "Icon=$(key Icon), not $ID"
version=$("$PREFIX/bin/kvarn-chat" --version </dev/null) || fail "kvarn-chat --version failed"
grep -q "<release version=\"${version##* }\"" "$METAINFO" || fail "the metainfo has no release ${version##* } ($version)"
pass "the menu entry has no Path= and starts kvarn, its action Кварн вслух kvarn --voice; the metainfo's release is the programs' version ${version##* }"

# From a home folder without a brain: the installed one, then the user's own.
mkdir -p "$E2E_TMP/home"
chat() { (cd "$E2E_TMP/home" && HOME="$E2E_TMP/home" XDG_DATA_HOME= "$PREFIX/bin/kvarn-chat" <<<"$1" 2>"$E2E_TMP/chat.err"); }
installed=$(chat "привет") || fail "kvarn-chat in the home folder failed: $(cat "$E2E_TMP/chat.err")"
[ "$(sed -n 2p <<<"$installed")" != "" ] && [ ! -s "$E2E_TMP/chat.err" ] || fail "no answer from the installed brain: $installed"
mkdir -p "$E2E_TMP/home/.local/share/kvarn/brain"
printf 'ПРИВЕТ\n*\nСвой мозг.\n%%\n' | iconv -t CP1251 >"$E2E_TMP/home/.local/share/kvarn/brain/answer.brain"
[ "$(chat "привет" | sed -n 2p)" = "Свой мозг." ] || fail "~/.local/share/kvarn/brain is not taken before the installed brain"
pass "from the home folder the installed brain answers, and ~/.local/share/kvarn/brain before it"

# The menu's way: gio starts Exec= from PATH, here in a home folder whose own
# brain has no sounds beside it.
start_x
(cd "$E2E_TMP/home" && HOME="$E2E_TMP/home" XDG_DATA_HOME= PATH="$PREFIX/bin:$PATH" gio launch "$ENTRY") 2>"$E2E_TMP/gio.log" || { cat "$E2E_TMP/gio.log" >&2; fail "gio could not launch the entry"; }
W=$(wait_window "$CHARACTER_SIZE") || { cat "$E2E_TMP/gio.log" >&2; fail "no $CHARACTER_SIZE window after launching the entry"; }
# A failure at start-up shows its box before the window: once the window is
# there, a box would be too.
viewable=()
for child in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
  xwininfo -id "$child" | grep -q "Map State: IsViewable" && viewable+=("$child")
done
[ "${#viewable[@]}" = 1 ] && [ $((${viewable[0]})) = "$W" ] ||
  fail "viewable top-level windows: ${viewable[*]} (the character is $W): an error box?"
greeted() {
  bubble "$W" bubble
  ink=$(convert "$E2E_TMP/bubble.png" -fill white -fuzz 10% -opaque white -fill black +opaque white \
    -format '%[fx:round((1-mean)*w*h)]' info:)
  [ "$ink" -gt 50 ]
}
poll 10 greeted || fail "the bubble is empty ($ink dark pixels): no greeting"
[ -n "${E2E_SHOTS:-}" ] && import -window root "$E2E_SHOTS/installed.png"
pass "launched from the menu entry in the home folder, the character shows his greeting and nothing else"

# The click of "?" comes from the installed sounds: a missing one would show
# its error box in place of the About window.
click_in "$W" "${HELP_AT[@]}"
wait_named '^About$' >/dev/null || fail "no About window after a click on ?: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
pass "with the user's own brain and no sounds beside it, ? plays the installed click and opens the About window"
