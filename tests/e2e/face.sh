#!/usr/bin/env bash
# His face on a real X server: a swear makes him sulk at once, and once he
# forgives, the face on the screen is the picture's again; an urgent answer
# shows the serious face until the next reply.
# Usage: face.sh PATH/TO/kvarn PATH/TO/picture.bmp
source "$(dirname "$0")/xsession.sh"
KVARN=$(realpath "$1")
convert "$2" -crop "${FACE_BOX[0]}x${FACE_BOX[1]}+${FACE_BOX[2]}+${FACE_BOX[3]}" +repage "$E2E_TMP/picture-face.png"
# The overlays' PNG offsets place them on the picture.
FACES=$(dirname "$2")/face
convert "$2" "$FACES/eyes-serious.png" "$FACES/mouth-serious-0.png" -flatten \
  -crop "${FACE_BOX[0]}x${FACE_BOX[1]}+${FACE_BOX[2]}+${FACE_BOX[3]}" +repage "$E2E_TMP/serious-face.png"
start_x

cd "$E2E_TMP"
write_brain brain/answer.brain <<'BRAIN'
HELLO
*
Здравствуйте! Рад вас видеть.
%
FOOL
*
mКак грубо! Я с вами больше не разговариваю.
%
\\! urgent
HELP
*
Я здесь и слушаю вас.
%
BRAIN

"$KVARN" >"$E2E_TMP/kvarn.log" 2>&1 &
E2E_PIDS+=($!)
W=$(wait_window "$CHARACTER_SIZE") || fail "the window did not appear"
poll 10 face_is "$W" "$E2E_TMP/picture-face.png" || fail "the face is not the picture's at start ($FACE_DIFF pixels differ)"
pass "calm: the face is the picture's"

answer_changes_bubble "$W" "fool"
poll 10 face_is_not "$W" "$E2E_TMP/picture-face.png" || fail "the face did not change after a swear"
pass "after a swear he sulks ($FACE_DIFF pixels of the face differ)"

# The first matched phrase gets an offended reply; he is ready to forgive
# but still sulks.
answer_changes_bubble "$W" "hello"
face_is_not "$W" "$E2E_TMP/picture-face.png" || fail "the face is the picture's before he has forgiven"
pass "still sulking while ready to forgive"

answer_changes_bubble "$W" "hello"
poll 10 face_is "$W" "$E2E_TMP/picture-face.png" || fail "the face is not the picture's after he forgave ($FACE_DIFF pixels differ)"
xwininfo -id "$W" -shape | grep -q "Window shape extents:  159x248+2+2" || fail "shape: $(xwininfo -id "$W" -shape | grep extents)"
pass "forgiven: the face is the picture's again, the shape unchanged"

answer_changes_bubble "$W" "help"
poll 10 face_is "$W" "$E2E_TMP/serious-face.png" || fail "the face is not the serious one over an urgent answer ($FACE_DIFF pixels differ)"
pass "an urgent answer: the serious face"

answer_changes_bubble "$W" "hello"
poll 10 face_is "$W" "$E2E_TMP/picture-face.png" || fail "the face is not the picture's after the next reply ($FACE_DIFF pixels differ)"
pass "the next ordinary reply: the picture's face again"
