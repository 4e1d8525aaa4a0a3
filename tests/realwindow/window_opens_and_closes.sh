#!/usr/bin/env bash
# Starts the planner in a real window, checks its title and size and that no other
# run's client may reach its screen, and closes it as a window manager does: the
# program must end with exit code 0.
# Usage: window_opens_and_closes.sh <roomplanner executable> [screenshot folder]
set -eEuo pipefail
trap 'echo "${BASH_SOURCE[0]}:$LINENO: \"$BASH_COMMAND\" failed with exit code $?" >&2' ERR
# shellcheck source=xsession.sh source-path=SCRIPTDIR
source "$(dirname "$0")/xsession.sh"
program=$1
shots=${2:-$work}

start_x
start_planner "$program"
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ $WIDTH = 1361 && $HEIGHT = 466 ]] || fail "window is ${WIDTH}x$HEIGHT, not 1361x466"
[ "$(xdotool getwindowname "$window")" = MainWindow ] || fail "wrong title"
# Taken whole before it is looked at: grep -q would stop reading at its match.
icon=$(xprop -id "$window" _NET_WM_ICON)
[[ $icon == "_NET_WM_ICON(CARDINAL) ="* ]] || fail "the window has no icon: ${icon:0:200}"
# A client of another run, whose DISPLAY names this screen's number but which lacks
# this run's cookie (a planner started elsewhere), cannot put a window on it.
if XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1; then
    fail "the screen takes clients without its cookie"
fi
mkdir -p "$shots"
screenshot "$shots/planner-started.png" || true

close_planner
echo "PASS: window opened at 1361x466 titled MainWindow and closed with exit code 0"
