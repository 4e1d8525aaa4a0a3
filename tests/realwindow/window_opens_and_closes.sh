#!/usr/bin/env bash
# Starts the planner in a real window, checks its title and size, and closes it as
# a window manager does: the program must end with exit code 0.
# Usage: window_opens_and_closes.sh <roomplanner executable> [screenshot folder]
source "$(dirname "$0")/xsession.sh"
program=$1
shots=${2:-$work}

start_x
"$program" >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")

window=$(wait_for_window MainWindow)
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 1361 ] && [ "$HEIGHT" = 466 ] || fail "window is ${WIDTH}x$HEIGHT, not 1361x466"
[ "$(xdotool getwindowname "$window")" = MainWindow ] || fail "wrong title"
xprop -id "$window" _NET_WM_ICON | grep -q "_NET_WM_ICON(CARDINAL) =" || fail "the window has no icon"
sleep 0.5
mkdir -p "$shots"
screenshot "$shots/planner-started.png" || true

wmctrl -i -c "$window"
wait_for_exit "$app"
[ "$exit_code" = 0 ] || fail "exit code $exit_code after closing the window: $(cat "$work/program.log")"
echo "PASS: window opened at 1361x466 titled MainWindow and closed with exit code 0"
