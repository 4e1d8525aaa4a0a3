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

# Starts Xvfb on a free display and openbox on it; exports DISPLAY.
start_x()
{
    Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        wmctrl -m >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "the window manager did not start"
}

# Starts the planner executable $1 on the X server; sets app to its process id and
# window to the id of its main window once that shows.
start_planner()
{
    "$1" >"$work/program.log" 2>&1 &
    app=$!
    pids+=("$app")
    window=$(wait_for_window MainWindow)
}

# Closes the planner's main window as a window manager does; the planner must then
# end with exit code 0.
close_planner()
{
    # A window shown a moment ago may not be the window manager's yet, and a close
    # asked for then is refused.
    sleep 0.5
    wmctrl -i -c "$window" || fail "the window manager could not close the window"
    wait_for_exit "$app"
    [ "$exit_code" = 0 ] || fail "exit code $exit_code after closing the window: $(cat "$work/program.log")"
}

# Prints the id of the first visible window titled exactly $1, waiting up to 20 s.
wait_for_window()
{
    local ids
    for _ in $(seq 200); do
        # The search fails while no window matches.
        ids=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) || true
        if [ -n "$ids" ]; then
            echo "${ids%%$'\n'*}"
            return 0
        fi
        sleep 0.1
    done
    fail "no window titled '$1' appeared"
}

# Waits up to 20 s for process $1, a child of this shell, to end and sets
# exit_code to its exit code. Not for use in a subshell, which cannot wait for it.
wait_for_exit()
{
    for _ in $(seq 200); do
        if ! kill -0 "$1" 2>/dev/null; then
            exit_code=0
            wait "$1" || exit_code=$?
            return 0
        fi
        sleep 0.1
    done
    fail "process $1 did not end"
}

screenshot()
{
    import -window root "$1" 2>/dev/null || xwd -root -silent >"${1%.png}.xwd"
}
