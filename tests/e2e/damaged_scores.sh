#!/usr/bin/env bash
# A score file cut short by a power cut (two entries and one stray byte after them): the game
# starts, keeps the damaged file aside byte for byte, says so in log.txt, keeps both entries
# in the table and writes them back; a start and quit later leave the file alone.
# Usage: damaged_scores.sh BUILD/game
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
e2e_require_tools
gamedir=${1:?usage: damaged_scores.sh BUILD/game}
[ -x "$gamedir/shardfall" ] || e2e_fail "no game executable in $gamedir"

e2e_start_player
datadir="$XDG_DATA_HOME/Quillmoor/Shardfall"
mkdir -p "$datadir"
scores="$datadir/Scores.sfs"
# "Ann" 900 points, level 5, Easy; "Bob" 400 points, level 3, Medium; the checksum; one byte more.
printf '\x03\x00\x00\x00Ann\x84\x03\x00\x00\x05\x00\x00\x40\x03\x00\x00\x00Bob\x90\x01\x00\x00\x03\x00\x00\x80\x22\x05\x00\xc0\x01' >"$scores"
cp "$scores" "$E2E_TMP/damaged.sfs"

e2e_note "a start with the damaged file"
start_windowed
e2e_stop_game
[ "$GAME_RC" -eq 0 ] || e2e_fail "exit code $GAME_RC"

kept=$(find "$datadir" -name 'Scores.sfs.damaged-*' | head -n1)
[ -n "$kept" ] || e2e_fail "the damaged file was not kept: $(ls -la "$datadir")"
cmp -s "$kept" "$E2E_TMP/damaged.sfs" || e2e_fail "the kept copy differs from the damaged file"
grep -qF "is damaged; it is kept as $kept" "$datadir/log.txt" || e2e_fail "log.txt does not name the kept copy: $(cat "$datadir/log.txt")"
[ "$(stat -c %s "$scores")" -eq 34 ] || e2e_fail "Scores.sfs is not the two entries again: $(stat -c %s "$scores") bytes"
head -c 34 "$E2E_TMP/damaged.sfs" | cmp -s - "$scores" || e2e_fail "Scores.sfs does not hold the two entries"

e2e_note "a second start and quit changes nothing"
cp "$scores" "$E2E_TMP/second.sfs"
touch -d '2001-01-01' "$scores"
start_windowed
e2e_stop_game
[ "$(stat -c %Y "$scores")" -eq "$(date -d '2001-01-01' +%s)" ] || e2e_fail "a start and quit rewrote Scores.sfs"
[ "$(find "$datadir" -name 'Scores.sfs.damaged-*' | wc -l)" -eq 1 ] || e2e_fail "a whole file was taken for damaged"
echo "PASS"
