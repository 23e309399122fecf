# shellcheck shell=bash
# Sourced by the Windows program tests: the packaging tests' messages, a
# private X server, Wine, and the set-up every one of them repeats.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tests/packaging/common.sh"
source "$root/scripts/xvfb.sh"
source "$root/scripts/windows/wine.sh"

# need_tools TOOL...: each is a command of the Debian package of the same name.
need_tools() {
    local tool
    for tool in "$@"; do need_tool "$tool" "$tool"; done
}

# test_work NAME: a scratch folder in $work under build/windows, removed on
# exit together with the prefix's server and the X server. A test with more
# to end defines extra_cleanup.
test_work() {
    work=$(mktemp -d "$root/build/windows/$1.XXXXXX")
    trap test_cleanup EXIT
}
test_cleanup() {
    set +e  # a failed kill must not skip the rest
    declare -F extra_cleanup >/dev/null && extra_cleanup
    wine_stop
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}

# test_desktop: a private X server and a fresh prefix of the test's own.
test_desktop() {
    start_xvfb "$work"
    wine_prefix "$work/prefix"
}

# run_wine LOG PROGRAM [ARG]...: output to a file, never through a pipe.
run_wine() {
    local log=$1; shift
    wine "$@" >"$log" 2>&1 </dev/null
}

# wait_for SECONDS COMMAND...: polls until COMMAND succeeds.
wait_for() {
    local limit=$1; shift
    local end=$((SECONDS + limit))
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.2
    done
}

# find_window: the program's window titled $title, its id in $window_id.
find_window() { window_id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) && [ -n "$window_id" ]; }

# start_from_shortcut START_AND_WAIT.exe: the program started through
# C:\shortcut.lnk as the shell opens it, waiting for it, in the background
# ($program_pid, its output in $work/program.log). Once its window shows
# (90 s at most): its geometry in X, Y, WIDTH and HEIGHT, and a click inside
# it, right of every element, that gives it the keyboard's focus.
start_from_shortcut() {
    wine "$1" 'C:\shortcut.lnk' >"$work/program.log" 2>&1 </dev/null &
    program_pid=$!
    wait_for 90 find_window || { show_log "$work/program.log"; fail "no window titled \"$title\" within 90 s"; }
    eval "$(xdotool getwindowgeometry --shell "$window_id")"
    xdotool mousemove --sync $((X + WIDTH - 4)) $((Y + HEIGHT / 2)) click 1
    sleep 0.5
}

# await_exit PID SECONDS WHAT: waits for the program PID to end, and fails
# when it still runs SECONDS s after WHAT; its exit status in $status.
await_exit() {
    local pid=$1 limit=$2 end=$((SECONDS + $2))
    while kill -0 "$pid" 2>/dev/null; do
        [ $SECONDS -lt $end ] || fail "the program still runs $limit s after $3"
        sleep 0.2
    done
    status=0
    wait "$pid" || status=$?
}
