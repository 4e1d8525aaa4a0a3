# Sourced by the real-window tests: a virtual X server with a small window manager,
# torn down when the test ends, and helpers to find and drive the planner's windows.
# The test that sources this runs under set -eEuo pipefail with an ERR trap.
# shellcheck shell=bash

work=$(mktemp -d)
pids=()

cleanup()
{
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# How long any one wait below may take before the test fails. A safety net, not a
# pace: each wait ends as soon as its condition holds, however loaded the machine.
patience=120

# Runs the command until it succeeds; fails with the description after $patience s.
wait_until()  # description command...
{
    local what=$1 end=$((SECONDS + patience))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || fail "$what, after ${patience} s"
        sleep 0.1
    done
}

# Starts Xvfb on a free display and openbox on it; exports DISPLAY and XAUTHORITY.
# Only clients holding this run's cookie may connect: without it, any process on the
# machine whose DISPLAY names the number this server took (another run's planner,
# whose own server on that number had gone) could put its windows on this screen.
start_x()
{
    XAUTHORITY="$work/xauthority"
    export XAUTHORITY
    # A cookie for any display (family "wild", no address, no number): which display
    # the server takes is known only once it runs.
    printf 'ffff 0000 0000 0012 4d49542d4d414749432d434f4f4b49452d31 0010 %s\n' "$(mcookie)" \
        | xauth -f "$XAUTHORITY" nmerge - 2>/dev/null
    # Xvfb writes its display number once it takes connections; should it fail first,
    # the pipe closes and the read ends empty.
    mkfifo "$work/display"
    Xvfb -displayfd 5 -auth "$XAUTHORITY" -screen 0 1920x1080x24 -nolisten tcp \
        5>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    local number=
    read -r -t "$patience" number <"$work/display" || true
    [ -n "$number" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=":$number"
    export DISPLAY
    start_window_manager
}

# Starts openbox and returns once it manages windows: it runs its startup command
# then, which writes to a pipe that this shell holds open.
start_window_manager()
{
    mkfifo "$work/wm-ready"
    printf '#!/bin/sh\necho ready >"%s"\n' "$work/wm-ready" >"$work/wm-started"
    chmod +x "$work/wm-started"
    local ready=
    exec 6<>"$work/wm-ready"
    openbox --sm-disable --startup "$work/wm-started" >"$work/openbox.log" 2>&1 &
    pids+=($!)
    read -r -t "$patience" -u 6 ready || true
    exec 6<&-
    [ "$ready" = ready ] || fail "the window manager did not start: $(cat "$work/openbox.log")"
    wait_until "the window manager does not answer" eval "wmctrl -m >/dev/null 2>&1"
}

# Starts the planner executable $1 on the X server; sets app to its process id and
# window to the id of its main window once the window manager has it. The planner's
# must be the only planner window on the screen.
start_planner()
{
    "$1" >"$work/program.log" 2>&1 &
    app=$!
    pids+=("$app")
    window=$(wait_for_window MainWindow)
    wait_until_managed "$window"
    local all
    all=$(xdotool search --onlyvisible --name '^MainWindow$' 2>/dev/null) || true
    [ "$all" = "$window" ] || fail "planner windows other than $window are on the screen: $all"
}

# Whether the window manager lists window $1 among the windows it manages.
is_managed()
{
    local clients
    clients=$(xprop -root -notype _NET_CLIENT_LIST 2>/dev/null) || return 1
    [[ "$clients, " == *" $(printf '0x%x' "$1"),"* ]]
}

# Waits until the window manager manages window $1 and has made it the active
# window: a click, a key or a close asked for earlier would be lost or refused.
wait_until_managed()
{
    wait_until "the window manager did not take window $1" is_managed "$1"
    timeout "$patience" xdotool windowactivate --sync "$1" >/dev/null 2>&1 \
        || fail "the window manager did not activate window $1"
}

# Closes the planner's main window as a window manager does; the planner must then
# end with exit code 0.
close_planner()
{
    wait_until_managed "$window"
    wmctrl -i -c "$window" || fail "the window manager could not close the window"
    wait_for_exit "$app"
    [ "$exit_code" = 0 ] || fail "exit code $exit_code after closing the window: $(cat "$work/program.log")"
}

# The ids of the planner's visible windows titled exactly $1, one a line.
planner_windows()
{
    xdotool search --all --onlyvisible --pid "$app" --name "^$1\$" 2>/dev/null
}

# Prints the id of the planner's first visible window titled exactly $1, once it shows.
# Windows of any other process are never taken for the planner's.
wait_for_window()
{
    wait_until "no window titled '$1' appeared" planner_windows "$1" >/dev/null
    local ids
    ids=$(planner_windows "$1")
    echo "${ids%%$'\n'*}"
}

# Waits for process $1, a child of this shell, to end and sets exit_code to its
# exit code. Not for use in a subshell, which cannot wait for it.
wait_for_exit()
{
    wait_until "process $1 did not end" eval "! kill -0 $1 2>/dev/null"
    exit_code=0
    wait "$1" || exit_code=$?
}

screenshot()
{
    import -window root "$1" 2>/dev/null || xwd -root -silent >"${1%.png}.xwd"
}
