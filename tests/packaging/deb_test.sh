#!/usr/bin/env bash
# deb_test.sh CPACK BUILD-DIR VERSION WM-CLOSE TCL-LIBRARY TK-LIBRARY
# The whole life of the Debian package on this machine: build it with cpack,
# check its control fields and contents, install it with apt, start the
# installed program the way the menu does and see its window under a private
# Xvfb, close the window, purge the package and find nothing left behind.
# Needs root; whatever happens, the package is purged again on exit.
set -euo pipefail
# Every tool here prints the title as it is: xwininfo needs a UTF-8 locale for that.
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
source "$here/../../scripts/xvfb.sh"

cpack=$1
build=$2
version=$3
wm_close=$4
built_with=("$5" "$6") # the Tcl and Tk libraries the program was linked with
package=direnc
title="Direnç Renk Seçimi"

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
need_tool dpkg-deb dpkg
need_tool dpkg-shlibdeps dpkg-dev
need_tool apt-get apt
need_tool readelf binutils
need_tool Xvfb xvfb
need_tool xwininfo x11-utils

export DEBIAN_FRONTEND=noninteractive
apt_opts=(-y -q -o DPkg::Lock::Timeout=120)

# status: dpkg's view of the package; empty or "not-installed" when absent.
status() { dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true; }
present() { local s; s=$(status); [ -n "$s" ] && [ "$s" != not-installed ]; }
purge() { apt-get remove --purge "${apt_opts[@]}" "$package"; }

if present; then
    echo "note: $package is already installed ($(status)), probably left by an earlier run; purging it first"
    purge >/dev/null || fail "could not purge the $package package left installed before the test"
fi

work=$(mktemp -d /tmp/direnc-deb-test.XXXXXX)
chmod 755 "$work" # apt reads the .deb as its own unprivileged user
installed_here=0
app_pid=""
xvfb_pid=""

stop() { # stop PID: TERM, then KILL if it lingers
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

cleanup() {
    local rc=$?
    [ -z "$app_pid" ] || stop "$app_pid"
    [ -z "$xvfb_pid" ] || stop "$xvfb_pid"
    if [ "$installed_here" = 1 ] && present; then
        echo "cleaning up: purging $package" >&2
        purge >/dev/null 2>&1 || echo "WARNING: could not purge $package; run: apt-get remove --purge $package" >&2
    fi
    rm -rf "$work"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# --- build: a private output directory, so the build tree is not written to.
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { show_log "$work/cpack.log"; fail "cpack could not build the .deb"; }
arch=$(dpkg --print-architecture)
deb=$work/out/${package}_${version}_${arch}.deb
[ -f "$deb" ] || fail "cpack did not write ${package}_${version}_${arch}.deb; it wrote: $(cd "$work/out" && ls ./*.deb 2>/dev/null)"
echo "built $(basename "$deb")"

# --- control fields
field() { dpkg-deb -f "$deb" "$1"; }
# names LIST: the package names of a Depends-style list, one a line.
names() { tr ',|' '\n' <<<"$1" | sed 's/[(\[].*//; s/:.*//; s/[[:space:]]//g' | grep -v '^$' || true; }

failures=()
expect_field() { # expect_field FIELD VALUE
    local got
    got=$(field "$1")
    [ "$got" = "$2" ] || failures+=("$1 is '$got', want '$2'")
}
expect_field Package "$package"
expect_field Version "$version"
expect_field Architecture "$arch"
for f in Maintainer Section Description; do
    [ -n "$(field "$f")" ] || failures+=("$f is empty")
done

depends=$(field Depends)
recommends=$(field Recommends)
# The Tcl/Tk it was built with, whichever version that was.
for lib in "${built_with[@]}"; do
    real=$(readlink -f "$lib")
    p=$(dpkg -S "$real" 2>/dev/null | grep -v '^diversion' | sed 's|: /.*||; s/:.*//' | head -n 1 || true)
    [ -n "$p" ] || { failures+=("no installed package provides $real"); continue; }
    names "$depends" | grep -qx "$p" || failures+=("Depends lacks $p (of $real): '$depends'")
done
for p in xdg-utils fonts-liberation2; do
    names "$recommends" | grep -qx "$p" || failures+=("Recommends lacks $p: '$recommends'")
done

# --- contents: the program's files, owned by root, all under /usr
dpkg-deb -c "$deb" >"$work/contents"
for path in ./usr/bin/direnc ./usr/share/applications/direnc.desktop \
    ./usr/share/icons/hicolor/scalable/apps/direnc.svg ./usr/share/doc/direnc/copyright \
    ./usr/share/doc/direnc/changelog.gz ./usr/share/man/man1/direnc.1.gz ./usr/share/man/tr/man1/direnc.1.gz; do
    grep -q " $path\$" "$work/contents" || failures+=("the package lacks $path")
done
grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/direnc$' "$work/contents" ||
    failures+=("usr/bin/direnc is not an executable owned by root: $(grep ' ./usr/bin/direnc$' "$work/contents" || true)")
outside=$(awk '{print $NF}' "$work/contents" | grep -Ev '^\./$|^\./usr/' || true)
[ -z "$outside" ] || failures+=("files outside /usr: $outside")
not_root=$(awk '$2 != "root/root"' "$work/contents")
[ -z "$not_root" ] || failures+=("entries not owned by root/root: $not_root")

# --- the binary: stripped, and every library it loads comes from a package in Depends
dpkg-deb -x "$deb" "$work/tree"
bin=$work/tree/usr/bin/direnc
if readelf -S "$bin" | grep -Eq '\.debug_info|\.symtab'; then
    failures+=("usr/bin/direnc is not stripped")
fi
for lib in $(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # dpkg -S lines read "pkg[:arch][, pkg[:arch]...]: /path".
    owners=$(dpkg -S "*/$lib" 2>/dev/null | grep -v '^diversion' | sed 's|: /.*||' | tr ',' '\n' |
        sed 's/:.*//; s/[[:space:]]//g' | sort -u || true)
    [ -n "$owners" ] || { failures+=("no installed package provides $lib"); continue; }
    found=0
    for o in $owners; do names "$depends" | grep -qx "$o" && found=1; done
    [ "$found" = 1 ] || failures+=("$lib (from ${owners//$'\n'/ }) is not covered by Depends: '$depends'")
done

if [ ${#failures[@]} -gt 0 ]; then
    printf 'FAIL: %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "control fields and contents fine; Depends: $depends"

# --- install
# Directories that exist already are shared; only new ones must go again.
awk '{print $NF}' "$work/contents" | sed 's|^\.||; s|/$||' | while IFS= read -r p; do
    [ -n "$p" ] && [ -d "$p" ] && echo "$p"
done >"$work/dirs-before" || true
installed_here=1
apt-get install "${apt_opts[@]}" --no-install-recommends "$deb" >"$work/apt-install.log" 2>&1 ||
    { show_log "$work/apt-install.log"; fail "apt-get could not install the package"; }
[ "$(status)" = installed ] || fail "after apt-get install, dpkg reports the package as '$(status)'"
dpkg -L "$package" >"$work/owned"
[ -x /usr/bin/direnc ] || fail "/usr/bin/direnc is missing or not executable after installing"
# man finds both pages where a user asks for them.
if command -v man >/dev/null 2>&1; then
    [ "$(man -w direnc 2>/dev/null)" = /usr/share/man/man1/direnc.1.gz ] ||
        fail "man -w direnc does not find the installed page: '$(man -w direnc 2>&1)'"
    [ "$(man -L tr -w direnc 2>/dev/null)" = /usr/share/man/tr/man1/direnc.1.gz ] ||
        fail "man -L tr -w direnc does not find the Turkish page: '$(man -L tr -w direnc 2>&1)'"
fi
echo "installed"

# --- start it as the menu does: Exec from the installed desktop entry, through PATH
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/direnc.desktop | head -n 1)
[ -n "$exec_line" ] || fail "the installed desktop entry has no Exec line"

start_xvfb "$work" || fail "no X server for the installed program"

mkdir -p "$work/home"
# shellcheck disable=SC2086 # Exec is a command line; it is split like one
(cd "$work/home" && exec env -i DISPLAY="$DISPLAY" HOME="$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    $exec_line) >"$work/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 300); do # up to 30 s
    window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\":" | awk '{print $1}' | head -n 1 || true)
    if [ -n "$window" ] && xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        break
    fi
    window=""
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    show_log "$work/app.log"
    if kill -0 "$app_pid" 2>/dev/null; then
        fail "the installed program runs but shows no window titled \"$title\" within 30 s"
    fi
    wait "$app_pid" && rc=0 || rc=$?
    app_pid=""
    fail "the installed program exited (status $rc) without showing a window titled \"$title\""
fi
echo "window \"$title\" is up ($window)"

# --- close it, as the close button of the window frame would
"$wm_close" "$window" || fail "could not send the close request to the window"
for _ in $(seq 100); do # up to 10 s
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    show_log "$work/app.log"
    fail "the program was still running 10 s after its window was closed"
fi
wait "$app_pid" && rc=0 || rc=$?
app_pid=""
[ "$rc" -eq 0 ] || { show_log "$work/app.log"; fail "the program exited with status $rc after its window was closed"; }
stop "$xvfb_pid"
xvfb_pid=""
echo "closed; the program ended with status 0"

# --- remove, and look for leftovers
purge >"$work/apt-remove.log" 2>&1 || { show_log "$work/apt-remove.log"; fail "apt-get remove --purge failed"; }
installed_here=0
! present || fail "after purging, dpkg still reports the package as '$(status)'"
if dpkg -L "$package" >/dev/null 2>&1; then
    fail "dpkg -L still lists files of the purged package"
fi
left=()
while IFS= read -r path; do
    [ "$path" = "/." ] && continue
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        grep -qxF "$path" "$work/dirs-before" || left+=("$path/")
    elif [ -e "$path" ] || [ -L "$path" ]; then
        left+=("$path")
    fi
done <"$work/owned"
[ ${#left[@]} -eq 0 ] || fail "left behind after purging: ${left[*]}"
echo "PASS: built, installed, started, closed and purged $package $version"
