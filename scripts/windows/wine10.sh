#!/usr/bin/env bash
# wine10.sh [--hash]
# The screen-reader tests under Debian 13's Wine 10, whose UI Automation
# goes further than Debian 12's Wine 8.0 (an IUIAutomation client, rectangles,
# focus events): the Windows files are built here as scripts/windows/test.sh
# builds them, then a throw-away copy of the fresh Debian 13 base system
# (${DIRENC_FRESH_CACHE:-/var/cache/direnc-fresh}/trixie.base, made by
# `scripts/test-fresh.sh trixie`) gets Wine 10 and runs there
# windows.screen_reader (MSAA and UI Automation's flat API) and
# windows.screen_reader_uia (IUIAutomation) on those files.
#
# On success it writes .ci/wine10-proven, the hash of what these tests
# depend on (gui/a11y, gui/platform/win32, tests/windows, scripts/windows);
# .ci/run runs this script again only when that hash changes. `--hash` prints
# the hash and does nothing else.
#
# Needs root (chroot and mount). /proc, /sys, /dev, /dev/pts and /dev/shm are
# mounted in the copy; everything is unmounted and the copy removed on exit,
# after a failure and after Ctrl+C alike, and never removed while anything is
# still mounted below it.
set -euo pipefail
cd "$(dirname "$0")/../.."

proven_hash() {
    git ls-files -z --cached --others --exclude-standard -- gui/a11y gui/platform/win32 tests/windows scripts/windows |
        sort -z | xargs -0 sha256sum | sha256sum | cut -d' ' -f1
}
if [ "${1:-}" = "--hash" ]; then
    proven_hash
    exit 0
fi
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (chroot and mount)" >&2; exit 1; }

cache=${DIRENC_FRESH_CACHE:-/var/cache/direnc-fresh}
base=$cache/trixie.base
[ -x "$base/bin/bash" ] || { echo "$0: no Debian 13 base system in $base: run scripts/test-fresh.sh trixie once" >&2; exit 1; }
started=$(date +%s)
say() { echo "== wine10: $*"; }

# --- the Windows files, built on this machine
source scripts/deps.sh
source scripts/windows/toolchain.sh
bash scripts/build-windows.sh
ensure_gtest
cmake --preset windows-tests -DDIRENC_WINDOWS_TCLTK="$TCLTK_PREFIX" \
    -DGTest_DIR="$GTEST_PREFIX/lib/cmake/GTest" >/dev/null
clients=(msaa_client uia_client uia_automation_client start_and_wait)
cmake --build --preset windows-tests -j "$(nproc)" --target "${clients[@]}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/build/CMakeCache.txt)
installer=build/windows/direnc-$version-windows-x64-installer.exe
exes=build/windows/tests/tests/windows
for f in "$installer" "${clients[@]/#/$exes/}"; do
    [ -f "$f" ] || [ -f "$f.exe" ] || { echo "$0: $f was not built" >&2; exit 1; }
done

# --- a throw-away copy of the base system, cleaned up whatever happens
root=$(mktemp -d "$cache/trixie-wine10.run.XXXXXX")
chmod 755 "$root" # apt downloads as its own user, who must reach /

mounted() { # the mount points at or below $root, deepest first
    awk -v r="$root" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

cleanup() {
    local rc=$?
    trap - EXIT INT TERM HUP
    # Whatever still runs inside (an X server, Wine's server) keeps its mounts busy.
    local p pids=()
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && pids+=("${p#/proc/}")
    done
    if [ ${#pids[@]} -gt 0 ]; then
        kill -KILL "${pids[@]}" 2>/dev/null || true
        sleep 1
    fi
    local m
    for m in $(mounted); do umount "$m" 2>/dev/null || umount -l "$m" || true; done
    if [ -n "$(mounted)" ]; then
        # Never delete through a mount: that would reach the host's /dev.
        echo "wine10: still mounted below $root, left in place:" >&2
        mounted >&2
    else
        rm -rf "$root"
    fi
    say "finished with status $rc after $(($(date +%s) - started)) s"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

say "copying the base system"
cp -a "$base/." "$root/"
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

# inside SCRIPT [ARG]...: bash -c SCRIPT as root in the copy, the ARGs as "$@".
# A UTF-8 locale: Wine 10 names files in the locale's encoding, and with none
# (ASCII) the installer cannot make the shortcut's Turkish name and fails.
inside() {
    local script=$1
    shift
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        TERM=dumb CI=1 LANG=C.UTF-8 /bin/bash -c "$script" wine10 "$@"
}

say "installing Wine from Debian 13"
inside 'export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
        wine wine64 xvfb xauth xdotool xclip x11-utils fonts-liberation2 >/tmp/apt.log 2>&1 ||
        { tail -n 30 /tmp/apt.log; exit 1; }'
inside 'wine --version' | sed 's/^/== wine10: /'

# The tests' scripts as they are here (committed or not), and the files built.
say "copying the tests and the Windows files"
mkdir -p "$root/root/direnc"
git ls-files -z --cached --others --exclude-standard -- tests scripts |
    xargs -0 cp --parents -t "$root/root/direnc"
cp --parents -t "$root/root/direnc" "$installer"
for c in "${clients[@]}"; do cp --parents -t "$root/root/direnc" "$exes/$c.exe"; done

run_test() { # NAME SCRIPT ARG...
    local name=$1 t0=$SECONDS
    shift
    say "$name under $(inside 'wine --version')"
    # A client stuck on a call that never returns fails the test, not CI;
    # what it leaves running is ended with the copy.
    timeout 900 chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        TERM=dumb CI=1 LANG=C.UTF-8 /bin/bash -c 'cd /root/direnc && bash "$@"' wine10 "$@" ||
        { say "$name FAILED"; return 1; }
    say "$name passed in $((SECONDS - t0)) s"
}
status=0
run_test windows.screen_reader tests/windows/screen_reader_test.sh "$installer" "$exes/msaa_client.exe" \
    "$exes/uia_client.exe" "$exes/start_and_wait.exe" || status=1
run_test windows.screen_reader_uia tests/windows/uia_automation_test.sh "$installer" \
    "$exes/uia_automation_client.exe" "$exes/start_and_wait.exe" || status=1
[ "$status" -eq 0 ] || exit 1

if [ -w .ci ]; then
    proven_hash >.ci/wine10-proven
    say "wrote .ci/wine10-proven"
fi
say "passed"
