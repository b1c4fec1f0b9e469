#!/usr/bin/env bash
# A name with an accented letter, as a player types it: a game lost, "Zoé" typed into the
# name dialog (text input in a UTF-8 locale), shown on the high-score screen, stored as the
# Windows-1252 byte 0xE9 in Scores.sfs and the settings, and shown the same after a restart.
# Usage: accented_name.sh BUILD/game [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
e2e_require_tools
gamedir=${1:?usage: accented_name.sh BUILD/game [SHOT_DIR]}
[ -x "$gamedir/shardfall" ] || e2e_fail "no game executable in $gamedir"
# Generous: a loaded machine or a sanitizer build is many times slower; a met check returns at once.
wait_s=${E2E_DEADLINE:-30}
# xdotool types "é" through the keymap, and SDL reads it as UTF-8 text in a UTF-8 locale.
export LC_ALL=C.UTF-8

e2e_start_display
shots=${2:-$E2E_TMP/shots}
mkdir -p "$shots"

source "$here/player_lib.sh"
player_seed_windowed

# Frame rectangles: the first table row's name column, the name dialog's title bar (the
# dialog is centred, 360 x 136) and the Easy button of the main menu.
name_cell=296x15+58+227
dialog_title=340x18+150+176
easy_button=200x40+220+132

# Takes a probe shot and tells whether `rect` of it matches the same rectangle of shot `ref`.
probe_matches() {
  import -window root -crop "640x480+$ORIGIN_X+$ORIGIN_Y" +repage "$E2E_TMP/probe.png"
  [ "$(crop_diff "$E2E_TMP/probe.png" "$shots/$1.png" "$2")" -lt "${3:-20}" ]
}
probe_differs() { ! probe_matches "$@"; }
menu_drawn() {
  import -window root -crop "640x480+$ORIGIN_X+$ORIGIN_Y" +repage "$E2E_TMP/probe.png"
  [ "$(e2e_pixel "$E2E_TMP/probe.png" 320 160)" != "#000000" ]
}

e2e_note "first start: a game lost on the main menu's Hard"
start_windowed
e2e_wait_for "$wait_s" menu_drawn || e2e_fail "the main menu stays black"
shot mainmenu
# A reference of play for in_play: the first game's field after it started.
start_game 256
shot play_ref
key Escape
# The question's box over the middle of the field; a y sent before it shows would be lost.
asked() { shot quit_question; differs play_ref quit_question 300x120+170+180; }
e2e_wait_for "$wait_s" asked || e2e_fail "Escape did not ask the quit question"
key y
e2e_wait_for "$wait_s" probe_matches mainmenu "$easy_button" || e2e_fail "the quit question did not lead back to the menu"
settle
lose_a_game 240
shot name_dialog

e2e_note "the name typed with an accented letter"
# xdotool types a letter the keymap lacks by mapping a spare key for the moment of the press;
# a game slow to read the press (a loaded machine) then finds the key unmapped again and the
# letter is lost. On this private display é gets a key of its own for good.
spare=$(xmodmap -pke | awk 'NF == 3 { k = $2 } END { print k }')
[ -n "$spare" ] || e2e_fail "the display's keymap has no free key for é"
xmodmap -e "keycode $spare = eacute Eacute"
xdotool type --delay 80 "Zoé"
e2e_wait_for "$wait_s" probe_differs name_dialog 280x28+160+220 ||
  e2e_fail "typing did not change the name field"
# The mouse pointer away from the table, so that the rows show whole.
move_to 600 20
key Return
e2e_wait_for "$wait_s" probe_differs name_dialog "$dialog_title" 200 || e2e_fail "Return did not close the name dialog"
sleep 0.3
shot highscores

e2e_note "back to the menu and quit"
key Escape
e2e_wait_for "$wait_s" probe_matches mainmenu "$easy_button" || e2e_fail "Escape did not lead back to the main menu"
key Escape
wait_for_quit "Escape on the main menu did not quit"
[ "$GAME_RC" -eq 0 ] || e2e_fail "exit code $GAME_RC after quitting"

scores=$(find "$XDG_DATA_HOME" -name Scores.sfs | head -n1)
[ -n "$scores" ] || e2e_fail "no Scores.sfs"
# The record: length 3, then the name's bytes, in Windows-1252.
LC_ALL=C grep -qaP '\x03\x00\x00\x00Zo\xE9' "$scores" ||
  e2e_fail "Scores.sfs does not hold Zo\\xE9: $(od -c "$scores" | head -n3)"
# The settings file writes bytes above 127 as \xHH escapes.
grep -qF "$(printf 'str\tLastHighScoreName\tZo\\xE9')" "$keydir/values.txt" ||
  e2e_fail "the settings do not keep the name: $(od -c "$keydir/values.txt" | head)"
cp "$scores" "$E2E_TMP/scores_first.sfs"

e2e_note "second start: the same name on the high-score screen"
start_windowed
e2e_wait_for "$wait_s" probe_matches mainmenu "$easy_button" || e2e_fail "the second start shows no main menu"
click_at 320 316
move_to 600 20
e2e_wait_for "$wait_s" probe_matches highscores "$name_cell" 10 ||
  e2e_fail "the name on the high-score screen differs after a restart"
shot highscores_second
key Escape
e2e_wait_for "$wait_s" probe_matches mainmenu "$easy_button" || e2e_fail "Escape did not lead back to the main menu"
key Escape
wait_for_quit "the second run did not quit"
cmp -s "$scores" "$E2E_TMP/scores_first.sfs" || e2e_fail "the second run changed Scores.sfs"

log=$(find "$XDG_DATA_HOME" -name log.txt | head -n1)
if grep -E "Unable to open|unknown class" "$log"; then
  e2e_fail "log.txt names missing files or classes"
fi
echo "PASS"
