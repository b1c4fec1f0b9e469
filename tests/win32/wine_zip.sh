#!/usr/bin/env bash
# The Windows zip as a player gets it: unpacked into folders named in other scripts,
# Shardfall.exe started from another folder shows its main menu (it finds its data beside
# itself, not in the working folder) and writes its log, score file and settings also when
# the user's folders have such names; the executable carries its icon, version and manifest.
# Usage: wine_zip.sh BUILD-WIN32-DIR WINEPREFIX. Exits 77 when a tool is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: wine_zip.sh BUILD-WIN32-DIR WINEPREFIX}" && pwd)
prefix=${2:?usage: wine_zip.sh BUILD-WIN32-DIR WINEPREFIX}

source "$here/wine_lib.sh"
wine_require_tools wine Xvfb xdotool xwininfo import convert x86_64-w64-mingw32-objdump
zip=$(ls "$build"/Shardfall-*-win64.zip 2>/dev/null | head -n1)
[ -n "$zip" ] || fail "no Shardfall-*-win64.zip in $build (cpack -G ZIP makes it)"

wine_make_tmp sf-winzip
mkdir -p "$tmp/elsewhere"
# Folder names a player may unpack into: one with letters of the Windows code page, one
# with none (the ANSI calls lose both).
latin="Spiele Ünï"
japanese="テスト"
# Unpacks the zip into $tmp/NAME; sets `folder` to the game's folder in it.
unpack() {
  mkdir -p "$tmp/$1"
  (cd "$tmp/$1" && cmake -E tar xf "$zip")
  folder=$(ls -d "$tmp/$1"/Shardfall-*-win64)
}
unpack "$latin"
for f in Shardfall.exe Shardfall.pxa config.cfg README.txt Shardfall/about.html; do
  [ -f "$folder/$f" ] || fail "the zip lacks $f"
done

note "resources of Shardfall.exe"
# The top level of the resource tree lists the types: 3 icon images, 14 (0xe) the icon
# group the window class loads as icon 1, 16 (0x10) the version information, 24 (0x18) the
# manifest, which declares per-monitor DPI awareness.
types=$(x86_64-w64-mingw32-objdump -p "$folder/Shardfall.exe" | sed -n '/The .rsrc Resource Directory/,$p' |
  sed -n 's/^[0-9a-f]*   Entry: ID: 0x0*\([0-9a-f]*\),.*/\1/p' | tr '\n' ' ')
for type in 3 e 10 18; do
  grep -qw "$type" <<<"$types" || fail "Shardfall.exe lacks resource type 0x$type (has: $types)"
done
grep -aq 'PerMonitorV2' "$folder/Shardfall.exe" || fail "the manifest does not declare PerMonitorV2"

wine_use_display

wine_reg() { sh "$root/cmake/wine-run.sh" "$prefix" reg "$@"; }
# Prints the data of value $2 of key $1, nothing when it is not set.
wine_reg_value() { { wine_reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
# Sets value $2 of key $1 to the folder $3, or removes it (Wine's default then holds) when $3 is empty.
wine_set_folder() {
  if [ -n "$3" ]; then
    wine_reg add "$1" /v "$2" /t REG_EXPAND_SZ /d "$3" /f >/dev/null 2>&1
  else
    wine_reg delete "$1" /v "$2" /f >/dev/null 2>&1
  fi
}

# Starts $folder/Shardfall.exe from another folder, waits for the main menu, checks that the
# log in $1 (a folder of the prefix) names the unpacked data and that the window's client area
# is $2 (WIDTHxHEIGHT), and quits with Escape.
play_unpacked() {
  local data=$1 size=$2 log="$1/Quillmoor/Shardfall/log.txt"
  rm -f "$log"
  # Windowed, so the picture sits in a known place whatever the stored mode.
  (cd "$tmp/elsewhere" && exec sh "$root/cmake/wine-run.sh" "$prefix" "$folder/Shardfall.exe" --windowed) \
    >"$tmp/game.out" 2>&1 &
  game=$!
  pids+=($game)
  wine_find_window
  # The main menu: the picture is lit almost everywhere (a game without its data drew black).
  menu_shown() {
    import -window "$window" "$tmp/menu.png" 2>/dev/null || return 1
    lit=$(convert "$tmp/menu.png" -threshold 4% -format '%[fx:mean]' info:)
    awk -v m="$lit" 'BEGIN { exit !(m > 0.3) }'
  }
  lit=0
  wait_for "$deadline_s" menu_shown || fail "no main menu from the unpacked zip (lit share $lit)"
  note "main menu shown (lit share $lit)"
  local from
  from=$(grep -a "Game data from" "$log" 2>/dev/null | tail -n1) || true
  grep -qF "$(basename "$(dirname "$folder")")" <<<"$from" ||
    fail "the game did not log reading the unpacked data in $log: ${from:-no line}"

  # An unmanaged window's X window also holds the frame Wine draws itself around the client
  # area: a few pixels at the sides and a title bar.
  local shown w h want_w want_h
  shown=$(xwininfo -id "$window" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}')
  IFS=x read -r w h <<<"$shown"
  IFS=x read -r want_w want_h <<<"$size"
  [ "$w" -ge "$want_w" ] && [ "$w" -le $((want_w + 30)) ] && [ "$h" -ge "$want_h" ] && [ "$h" -le $((want_h + 60)) ] ||
    fail "the window is $shown, not a client area of $size in Wine's frame"

  note "Escape quits"
  # Without a window manager the keyboard follows the pointer: a spot of the menu without a button.
  read -r wx wy <<<"$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')"
  xdotool mousemove $((wx + 40)) $((wy + 440))
  sleep 0.3
  xdotool key Escape
  wait_for "$deadline_s" sh -c "! kill -0 $game" || fail "Escape did not quit"
  rc=0
  wait "$game" || rc=$?
  # Now and then (a few starts in a hundred, on a loaded machine) the wine process itself
  # dies of SIGSEGV as it tears down after the game has quit: a fault of the game would have
  # been caught by Wine and ended it with the exception's code instead. That start is made
  # once more; a second one fails the check.
  if [ "$rc" -eq 139 ] && [ -z "${retried:-}" ]; then
    note "wine died of SIGSEGV after Escape; starting once more"
    retried=1 play_unpacked "$@"
    return
  fi
  [ "$rc" -eq 0 ] || fail "exit code $rc"
}

note "unpacked into \"$latin\", started from another folder on a display scaled to 150 %"
# On a scaled display the window opens at 640 x 480 times the scale, in the display's true
# pixels. (Wine does not stretch programs that declare no DPI awareness, so this sees the
# window's own scaling; the manifest's declaration is checked with the resources above.)
desktop='HKCU\Control Panel\Desktop'
old_dpi=$(wine_reg_value "$desktop" LogPixels)
restore_dpi() {
  if [ -n "$old_dpi" ]; then
    wine_reg add "$desktop" /v LogPixels /t REG_DWORD /d "$old_dpi" /f >/dev/null 2>&1 || true
  else
    wine_reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
  fi
}
trap 'restore_dpi; wine_cleanup' EXIT
wine_reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null || fail "cannot scale the display"
play_unpacked "$prefix/drive_c/users/$(id -un)/AppData/Roaming" 960x720
restore_dpi

note "unpacked into \"$japanese\", the user's and the shared data folders named \"$japanese\" too"
unpack "$japanese"
user_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
shared_folders='HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
old_user=$(wine_reg_value "$user_folders" AppData)
old_shared=$(wine_reg_value "$shared_folders" "Common AppData")
restore_folders() {
  wine_set_folder "$user_folders" AppData "$old_user" || true
  wine_set_folder "$shared_folders" "Common AppData" "$old_shared" || true
  wine_cleanup
}
trap restore_folders EXIT
wine_set_folder "$user_folders" AppData "C:\\users\\$japanese\\AppData" || fail "cannot name the user's folder"
wine_set_folder "$shared_folders" "Common AppData" "C:\\ProgramData\\$japanese" || fail "cannot name the shared folder"
wine_reg delete 'HKCU\Software\Quillmoor\Shardfall' /v "Full Screen" /f >/dev/null 2>&1 || true
# A score file with one stray byte after its two entries: the game reads it, keeps it aside
# and writes the two entries back, all in the shared folder of that name.
shared="$prefix/drive_c/ProgramData/$japanese/Quillmoor/Shardfall"
scores="$shared/Scores.sfs"
mkdir -p "$shared"
printf '\x03\x00\x00\x00Ann\x84\x03\x00\x00\x05\x00\x00\x40\x03\x00\x00\x00Bob\x90\x01\x00\x00\x03\x00\x00\x80\x22\x05\x00\xc0\x01' >"$scores"
play_unpacked "$prefix/drive_c/users/$japanese/AppData" 640x480
[ "$(stat -c %s "$scores")" -eq 34 ] || fail "the score file at $scores is not the two entries again"
ls "$shared" | grep -q '^Scores\.sfs\.damaged-' || fail "the damaged score file was not kept in $shared"
[ "$(wine_reg_value 'HKCU\Software\Quillmoor\Shardfall' 'Full Screen')" = 0x0 ] ||
  fail "the windowed mode was not saved: $(wine_reg query 'HKCU\Software\Quillmoor\Shardfall' 2>&1)"
echo "PASS"
