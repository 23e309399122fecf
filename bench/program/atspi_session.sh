# Sourced by the benchmark: a private accessibility session, as the tests'
# own support starts it (tests/support/atspi_session.*).
#
# start_atspi_session WORKDIR: a session bus and the accessibility bus
# launcher with XDG folders under WORKDIR; exports DBUS_SESSION_BUS_ADDRESS and
# the XDG folders and records every PID in session_pids for
# stop_atspi_session. The status starts off.
start_atspi_session() {
    local work=$1 address="" owned=""
    mkdir -p "$work/a11y/runtime" "$work/a11y/config" "$work/a11y/cache"
    chmod 700 "$work/a11y/runtime"
    export XDG_RUNTIME_DIR="$work/a11y/runtime" XDG_CONFIG_HOME="$work/a11y/config" XDG_CACHE_HOME="$work/a11y/cache"
    unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
    dbus-daemon --session --nofork --print-address=3 3>"$work/a11y/address" >/dev/null 2>&1 &
    session_pids+=($!)
    for _ in $(seq 100); do
        address=$(head -n 1 "$work/a11y/address" 2>/dev/null || true)
        [ -n "$address" ] && break
        sleep 0.1
    done
    [ -n "$address" ] || { echo "dbus-daemon reported no address" >&2; return 1; }
    export DBUS_SESSION_BUS_ADDRESS="$address"
    env -u DISPLAY GSETTINGS_BACKEND=memory /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    session_pids+=($!)
    for _ in $(seq 100); do
        owned=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.NameHasOwner org.a11y.Bus 2>/dev/null || true)
        [ "$owned" = "(true,)" ] && break
        sleep 0.1
    done
    [ "$owned" = "(true,)" ] || { echo "at-spi-bus-launcher did not start" >&2; return 1; }
    a11y_address=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.a11y.Bus.GetAddress | sed -e "s/^('//" -e "s/',)$//")
    set_a11y_status false
}

# set_a11y_status true|false: IsEnabled and ScreenReaderEnabled.
set_a11y_status() {
    local p
    for p in IsEnabled ScreenReaderEnabled; do
        gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.freedesktop.DBus.Properties.Set org.a11y.Status "$p" "<$1>" >/dev/null
    done
}

# How many applications the registry lists (starting it if need be).
registry_children() {
    gdbus call --address "$a11y_address" --dest org.a11y.atspi.Registry \
        --object-path /org/a11y/atspi/accessible/root --method org.freedesktop.DBus.Properties.Get \
        org.a11y.atspi.Accessible ChildCount 2>/dev/null | tr -dc '0-9' || echo 0
}

# Ends the registry, the accessibility bus, the launcher and the session bus,
# each by its PID.
stop_atspi_session() {
    local pid
    if [ -n "${a11y_address:-}" ]; then
        pid=$(gdbus call --address "$a11y_address" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID org.a11y.atspi.Registry 2>/dev/null |
            sed -nE 's/.*uint32 ([0-9]+).*/\1/p')
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
        for pid in $(pgrep -P "${session_pids[1]:-0}" dbus-daemon 2>/dev/null); do kill "$pid" 2>/dev/null; done
    fi
    for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    session_pids=()
    a11y_address=""
}
