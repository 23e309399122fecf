# Sourced by test-fresh.sh and windows/wine10.sh: a throw-away copy of a
# pristine Debian base system, with /proc, /sys, /dev, /dev/pts and /dev/shm
# mounted, this machine's resolver, apt told that a snapshot's Release files
# may be past their Valid-Until date (this machine's apt is left as it is)
# and no service started by what is installed inside. Everything is unmounted
# and the copy removed on exit, after a failure and after Ctrl+C alike, and
# never removed while anything is still mounted below it. The sourcing script
# defines say() and sets started (seconds since the epoch).

# copy_base_system BASE TEMPLATE: sets root to a new copy of BASE, made by
# mktemp -d TEMPLATE.
copy_base_system() {
    root=$(mktemp -d "$2")
    chmod 755 "$root" # apt downloads as its own user, who must reach /
    trap remove_copy EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP

    say "copying the base system"
    cp -a "$1/." "$root/"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount --make-private "$root/dev"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    rm -f "$root/etc/resolv.conf"
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99direnc-fresh-snapshot"
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
}

mounted_below_copy() { # the mount points at or below $root, deepest first
    awk -v r="$root" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

remove_copy() {
    local rc=$?
    trap - EXIT INT TERM HUP
    # Whatever still runs inside (an X server, Wine's server, a test) keeps its mounts busy.
    local p pids=()
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && pids+=("${p#/proc/}")
    done
    if [ ${#pids[@]} -gt 0 ]; then
        kill -KILL "${pids[@]}" 2>/dev/null || true
        sleep 1
    fi
    local m
    for m in $(mounted_below_copy); do umount "$m" 2>/dev/null || umount -l "$m" || true; done
    if [ -n "$(mounted_below_copy)" ]; then
        # Never delete through a mount: that would reach the host's /dev.
        echo "$(basename "$0"): still mounted below $root, left in place:" >&2
        mounted_below_copy >&2
    else
        rm -rf "$root"
    fi
    say "finished with status $rc after $(($(date +%s) - started)) s"
    exit "$rc"
}
