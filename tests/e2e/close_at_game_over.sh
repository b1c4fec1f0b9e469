#!/usr/bin/env bash
# A hard game played until it is lost, and the window closed (SIGTERM) while the "Game Over!"
# box shows: Scores.sfs holds the result under the last name used.
# Usage: close_at_game_over.sh BUILD/game [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
e2e_require_tools
gamedir=${1:?usage: close_at_game_over.sh BUILD/game [SHOT_DIR]}
[ -x "$gamedir/shardfall" ] || e2e_fail "no game executable in $gamedir"

e2e_start_display
shots=${2:-$E2E_TMP/shots}
mkdir -p "$shots"
source "$here/player_lib.sh"
player_seed_windowed
printf 'str\tLastHighScoreName\tKeeper\n' >>"$keydir/values.txt"

field_rect=288x470+112+4
# With Down held the field changes all the time; once the box shows, play stops under it.
field_still() { region_still "$field_rect" && region_still "$field_rect"; }

start_windowed
start_game 256
cp "$E2E_TMP/still_b.png" "$shots/play_ref.png"
key space; sleep 0.3
move_to 256 240
xdotool keydown Down
e2e_note "holding Down until the game is lost"
deadline=$((SECONDS + 240))
until in_play && field_still; do
  [ $SECONDS -ge $deadline ] && { xdotool keyup Down; e2e_fail "the game was not lost within 240 s"; }
  sleep 1
done
xdotool keyup Down
shot game_over_box

e2e_note "SIGTERM while the box shows"
e2e_stop_game
[ "$GAME_RC" -eq 0 ] || e2e_fail "exit code $GAME_RC after SIGTERM"
scores="$XDG_DATA_HOME/Quillmoor/Shardfall/Scores.sfs"
[ -f "$scores" ] || e2e_fail "no Scores.sfs after the close"
grep -q "Keeper" "$scores" || e2e_fail "Scores.sfs does not hold the lost game's result"
echo "PASS"
