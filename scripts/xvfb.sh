# Sourced by the scripts that need a private X server.
#
# start_xvfb WORKDIR [DPI]: starts Xvfb on a free display (the server picks it
# and writes its number into WORKDIR/display), sets xvfb_pid and exports
# DISPLAY. With a DPI the screen reports that DPI and is large enough for the
# window at the scale it gives. Fails, with the server's log on stderr, when no
# display is reported in 20 s.
start_xvfb() {
    local work=$1 dpi=${2:-} display="" screen=1280x1024x24 dpi_args=()
    if [ -n "$dpi" ]; then
        dpi_args=(-dpi "$dpi")
        [ "$dpi" -gt 120 ] && screen=2880x1920x24
    fi
    Xvfb -displayfd 3 -screen 0 "$screen" "${dpi_args[@]}" -nolisten tcp -noreset \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        display=$(head -n 1 "$work/display" 2>/dev/null || true)
        [ -n "$display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$display" ]; then
        cat "$work/xvfb.log" >&2
        echo "Xvfb reported no display within 20 s" >&2
        return 1
    fi
    export DISPLAY=":$display"
}
