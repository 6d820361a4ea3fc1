#!/usr/bin/env bash
# tools/play_world.sh FORGED_WORLD PLAY_DIRECTORY [launcher options]: copies a
# forged world to PLAY_DIRECTORY (anew) and starts the launcher at its top, as
# ./play does: in a window when a display is there, otherwise headless for a
# short while with screenshots. Ends with the game's exit status and says so
# when it is not 0. The launcher does not look at how the game ended, so in
# the copy each game program (main, morla) is started through a small script
# of the same name that notes the program's status in a file.
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: tools/play_world.sh FORGED_WORLD PLAY_DIRECTORY [launcher options]" >&2
    exit 2
fi
source_world="$1" world="$2"
shift 2
mkdir -p "$(dirname "$world")"
world="$(cd "$(dirname "$world")" && pwd)/$(basename "$world")"
rm -rf "$world"
cp -r "$source_world" "$world"
export KALV_DRIVE_C="${KALV_DRIVE_C:-$world/drive-c}"
mkdir -p "$KALV_DRIVE_C"
# The launcher runs at the world's top and starts main in an install directory.
cd "$world"
statuses="$world/game-status"
rm -f "$statuses"
for program in kalvoren/main kalvoren/morla datadisk/main datadisk/morla; do
    [ -f "$program" ] || continue
    mv "$program" "$program.bin"
    cat >"$program" <<'WRAP'
#!/bin/sh
# Runs the game program beside it and notes how it ended, for play_world.sh.
status=0
"$0.bin" "$@" || status=$?
echo "${0##*/} $status" >>"${0%/*}/../game-status"
exit $status
WRAP
    chmod +x "$program"
done
# The launcher's own status, or else the status of the last game program it
# started when that was not 0: said, and the script ends with it.
finish() {
    local status="$1" name=launcher
    if [ "$status" -eq 0 ] && [ -s "$statuses" ]; then
        read -r name status < <(tail -n 1 "$statuses")
    fi
    if [ "$status" -ne 0 ]; then
        echo "play: the game ended with status $status ($name; its messages are above)" >&2
        exit "$status"
    fi
}
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    shots="$world/shots"
    mkdir -p "$shots"
    script="$world/play.script"
    cat >"$script" <<SCRIPT
# A short look at the game without a display. Times count from the launcher's
# start; main (and the programs it starts) go on with the same script.
# The launcher: English, sound with its defaults, accept, kalvoren.
100 shot $shots/launcher-title.png
110 key 1c down
111 key 1c up
250 shot $shots/launcher-language.png
260 key 1c down
261 key 1c up
400 shot $shots/launcher-sound.png
410 key 1c down
411 key 1c up
550 shot $shots/launcher-card.png
560 key 1c down
561 key 1c up
700 shot $shots/launcher-confirm.png
710 key 1c down
711 key 1c up
850 shot $shots/launcher-select.png
860 key 1c down
861 key 1c up
# main, from about tick 900: a frame of the intro, a key ends it; the title,
# a key; the main menu, F2 (BEGIN MISSION); the world map, Enter (BRIEF);
# the briefing, Enter; the team, Enter; the first mission.
972 mouse 320 200
1044 shot $shots/intro.png
1100 key 39 down
1110 key 39 up
1450 shot $shots/title.png
1460 key 39 down
1470 key 39 up
1650 shot $shots/menu.png
1660 key 3c down
1670 key 3c up
1810 key 1c down
1820 key 1c up
1960 shot $shots/briefing.png
1970 key 1c down
1980 key 1c up
2120 key 1c down
2130 key 1c up
2140 mouse 320 200
2300 shot $shots/mission.png
2500 shot $shots/mission-later.png
2600 exit
SCRIPT
    export KALV_VIDEO=headless KALV_SCRIPT="$script"
    status=0
    ./launcher "$@" || status=$?
    finish "$status"
    echo "No display: ran headless; screenshots are in $shots"
else
    status=0
    ./launcher "$@" || status=$?
    finish "$status"
fi
