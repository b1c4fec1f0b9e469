#!/usr/bin/env bash
# A letter bound to a move, and a stopped process, in an easy game played with the keyboard.
# "Keys Left" is A, as the options screen stores it: one tap of A moves the falling piece one
# column, and it moves no further while it falls another row. Then the process is stopped for
# 30 seconds (a machine asleep) and continued: the game shows "Game Paused", not its end, and
# goes on after a key. The piece's place is read from screenshots: where the upper field
# differs from the field before the first piece came in.
# Usage: held_keys.sh BUILD/game [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
e2e_require_tools
gamedir=${1:?usage: held_keys.sh BUILD/game [SHOT_DIR]}
[ -x "$gamedir/shardfall" ] || e2e_fail "no game executable in $gamedir"

e2e_start_player
shots=${2:-$shots}
mkdir -p "$shots"
printf 'str\tKeys Left\t97,0,0\n' >>"$keydir/values.txt"
# The pointer stays in the display's far corner, away from the window: the mouse never steers.
xdotool mousemove 1279 1023

# The upper part of the field, above the status lines; the status line "Game Paused".
field_top=288x180+112+0
status_rect=240x40+138+192

# "X Y" of the falling piece's top left in screenshot NAME of $shots (field pixels from the
# field's left edge; a column is 16 pixels), or nothing when no piece is there.
piece_at() {
  convert "$shots/play_start.png" "$shots/$1.png" -compose difference -composite -crop "$field_top" +repage \
    -colorspace gray -threshold 10% -format '%@' info: | sed -nE 's/^[1-9][0-9]*x[1-9][0-9]*\+([0-9]+)\+([0-9]+)$/\1 \2/p'
}
PIECE_X=0 PIECE_Y=0
# Takes screenshot NAME and reads the piece's place into PIECE_X and PIECE_Y.
read_piece() {
  shot "$1"
  local at
  at=$(piece_at "$1")
  [ -n "$at" ] || return 1
  read -r PIECE_X PIECE_Y <<<"$at"
}
# The piece lies wholly inside the field (below its first row, where it cannot step aside).
piece_in_field() { read_piece piece_probe && [ "$PIECE_Y" -ge 5 ]; }
# The piece has fallen below height Y.
piece_below() { read_piece piece_probe && [ "$PIECE_Y" -ge "$1" ]; }
# Screenshot NAME shows a status line where the running game showed none.
shows_paused() { shot "$1"; differs play_running "$1" "$status_rect"; }
# Pauses with P and reads where the piece stopped into PIECE_X, PIECE_Y.
pause_and_read() {
  key p
  e2e_wait_for "$E2E_DEADLINE" shows_paused "$1" || e2e_fail "P did not pause the game ($1)"
  read_piece "$1" || e2e_fail "no piece in the upper field ($1)"
}

e2e_note "an easy game started with the keyboard"
e2e_start_game "$gamedir"
e2e_expect_size 640x480 "start"
find_origin
e2e_wait_for "$E2E_DEADLINE" region_still "$band_rect" || e2e_fail "the main menu does not settle"
shot menu
key Down
sleep 0.3
key Return
new_screen menu || e2e_fail "Return on Easy did not show the instructions"
shot instructions
key x
new_screen instructions || e2e_fail "a key did not leave the instructions"
shot play_start
key x
e2e_wait_for "$E2E_DEADLINE" piece_in_field || e2e_fail "no piece came into the field"
cp "$shots/piece_probe.png" "$shots/play_running.png"

e2e_note "A tapped once: one column to the left, and no further"
pause_and_read before_tap
before_x=$PIECE_X before_y=$PIECE_Y
key p
key a
# A whole row's fall later (500 ms on Easy): a held move would have stepped four columns more.
e2e_wait_for "$E2E_DEADLINE" piece_below $((before_y + 28)) || e2e_fail "the piece did not fall after the tap"
pause_and_read after_tap
[ "$PIECE_X" -eq $((before_x - 16)) ] ||
  e2e_fail "one tap of A moved the piece from x $before_x to x $PIECE_X (one column is 16 to the left)"

e2e_note "the process stopped for 30 s, then continued: paused, not over"
key p
running() { shot resumed; same play_running resumed "$status_rect"; }
e2e_wait_for "$E2E_DEADLINE" running || e2e_fail "P did not resume the game"
kill -STOP "$GAME_PID"
sleep 30
kill -CONT "$GAME_PID"
paused_after_stall() { shot after_stall; same before_tap after_stall "$status_rect"; }
e2e_wait_for "$E2E_DEADLINE" paused_after_stall ||
  e2e_fail "after the stop the game does not show \"Game Paused\" (see after_stall against before_tap)"
key x
e2e_wait_for "$E2E_DEADLINE" running || e2e_fail "a key did not resume the game after the stop"
falls() { shot going_on; differs resumed going_on "$field_top"; }
e2e_wait_for "$E2E_DEADLINE" falls || e2e_fail "the game does not go on after the stop"

e2e_stop_game
echo "PASS"
