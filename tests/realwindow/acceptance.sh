#!/usr/bin/env bash
# Uses the planner in a real window as a person would, with real X input: puts a
# chair on the plan, drags it, turns it one wheel step, raises it one layer, saves
# through the file dialog, resets, loads the file back and saves it again (both
# files must be equal), then reads the tutorial. A screenshot is kept at each stage.
# Usage: acceptance.sh <roomplanner executable> <screenshot folder>
set -eEuo pipefail
trap 'echo "${BASH_SOURCE[0]}:$LINENO: \"$BASH_COMMAND\" failed with exit code $?" >&2' ERR
# shellcheck source=xsession.sh source-path=SCRIPTDIR
source "$(dirname "$0")/xsession.sh"
program=$1
shots=$2
mkdir -p "$shots"

# Places in the window, from its top-left corner, in the default 1361 x 466 layout.
file_menu=(20 8)
add_to_plan=(1189 40)
chair_row=(1061 121)
# Where the plan's scene point (0, 0) appears: the room is centred in the view.
origin_x=17
origin_y=43

click_at()  # x y [button]
{
    xdotool mousemove --window "$window" "$1" "$2" sleep 0.2 click "${3:-1}" sleep 0.3
}

at_scene()  # x y: sets x and y to the window coordinates of a scene point
{
    x=$((origin_x + $1))
    y=$((origin_y + $2))
}

menu_command()  # number of Down presses (negative: Up presses) in the File menu
{
    click_at "${file_menu[@]}"
    local key=Down count=$1
    if [ "$count" -lt 0 ]; then key=Up; count=$((-count)); fi
    for _ in $(seq "$count"); do xdotool key "$key" sleep 0.1; done
    xdotool key Return sleep 0.5
}

answer_file_dialog()  # caption path
{
    local dialog
    dialog=$(wait_for_window "$1")
    wait_until_managed "$dialog"
    xdotool type --delay 20 "$2"
    xdotool key Return sleep 0.8
}

wait_for_file()
{
    for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done
    fail "$1 was not written"
}

start_x
start_planner "$program"

# A chair on the plan at (200, 200), dragged to about (300, 220).
click_at "${chair_row[@]}"
click_at "${add_to_plan[@]}"
screenshot "$shots/acceptance-1-added.png"
at_scene 200 200
xdotool mousemove --window "$window" "$x" "$y" sleep 0.2 mousedown 1 sleep 0.2
for step in 20 40 60 80 100; do
    xdotool mousemove --window "$window" $((x + step)) $((y + step / 5)) sleep 0.05
done
xdotool mouseup 1 sleep 0.3
at_scene 300 220
# One wheel step away from the user, then one middle click.
click_at "$x" "$y" 4
click_at "$x" "$y" 2
screenshot "$shots/acceptance-2-moved-turned-raised.png"

first="$work/first plan"
menu_command 1
answer_file_dialog Save "$first"
wait_for_file "$first.sav"
screenshot "$shots/acceptance-3-saved.png"

# The piece record: name, width, height, picture, x, y, layer, rotation.
mapfile -t lines < "$first.sav"
count=${#lines[@]}
piece=("${lines[@]:count-8}")
[ "${lines[count-9]}" = 1 ] || fail "the plan holds ${lines[count-9]} pieces, not 1"
[[ ${piece[0]} = chair && ${piece[1]} = 40 && ${piece[2]} = 40 ]] \
    || fail "the saved piece is not the chair: ${piece[*]}"
[ "${piece[3]}" = ":/Pictures/Pictures/chair.png" ] || fail "wrong picture ${piece[3]}"
near() { [ "$1" -ge $(($2 - 3)) ] && [ "$1" -le $(($2 + 3)) ]; }
if ! near "${piece[4]%.*}" 300 || ! near "${piece[5]%.*}" 220; then
    fail "the chair was not dragged to about (300, 220): (${piece[4]}, ${piece[5]})"
fi
[ "${piece[6]}" = 1 ] || fail "layer ${piece[6]}, not 1"
[ "${piece[7]}" = 22.5 ] || fail "rotation ${piece[7]}, not 22.5"

menu_command 3   # Reset
screenshot "$shots/acceptance-4-reset.png"
menu_command 2   # Load
answer_file_dialog Load "$first.sav"
screenshot "$shots/acceptance-5-loaded.png"
second="$work/second plan"
menu_command 1
answer_file_dialog Save "$second"
wait_for_file "$second.sav"
cmp "$first.sav" "$second.sav" || fail "saving the loaded plan gave a different file"

menu_command -1  # Help, the last entry
wait_until_managed "$(wait_for_window Dialog)"
screenshot "$shots/acceptance-6-tutorial-page1.png"
# "Next >>" holds the focus: "<< Back" is disabled on the first page.
for page in 2 3 4; do
    xdotool key space sleep 0.4
    screenshot "$shots/acceptance-7-tutorial-page$page.png"
done
xdotool key Escape sleep 0.5
xdotool search --onlyvisible --name '^Dialog$' >/dev/null 2>&1 && fail "the tutorial did not close"

close_planner
echo "PASS: placed, dragged, turned, raised, saved, reset, loaded and saved again the same plan"
