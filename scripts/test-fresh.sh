#!/usr/bin/env bash
# test-fresh.sh SUITE [tk9|tk9.0|tk9.1] [BUILD...]
# Runs the README's test command on a fresh, minimal Debian system, as a new
# user would: SUITE is a Debian release (bookworm, trixie, forky); tk9 or tk9.0
# builds against Tcl/Tk 9.0 (trixie), tk9.1 against Tcl/Tk 9.1 (forky);
# BUILD... (release, asan, clang) are handed to scripts/test.sh, which runs
# all three when none is named.
#
# A suite newer than this machine's debootstrap (forky on Debian 12) is made
# with debootstrap's script for sid, which fits any suite still in the making.
# The archive may be a snapshot whose Release files of a suite in the making
# are past their Valid-Until date: apt inside the fresh system is told not to
# check it (this machine's apt is left as it is).
#
# A pristine base system, made once with debootstrap from Debian's archive, is
# kept in ${DIRENC_FRESH_CACHE:-/var/cache/direnc-fresh}/SUITE.base (delete it
# to start over); each run copies it to a throw-away root, mounts /proc, /sys,
# /dev, /dev/pts and /dev/shm there, clones this repository's HEAD into it and
# runs ./scripts/test.sh as root with LANG unset. Everything is unmounted and
# the copy removed on exit, after a failure and after Ctrl+C alike.
# Needs root (debootstrap, chroot, mount); installs debootstrap if missing.
set -euo pipefail

usage() {
    echo "usage: $0 SUITE [tk9|tk9.0|tk9.1] [release|asan|clang]..." >&2
    exit 2
}
[ $# -ge 1 ] || usage
suite=$1
shift
tk_version=""
case "${1:-}" in
    tk9 | tk9.0) tk_version=9.0; shift ;;
    tk9.1) tk_version=9.1; shift ;;
    tk*) usage ;;
esac
builds=("$@")
[[ "$suite" =~ ^[a-z]+$ ]] || usage
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot and mount)" >&2; exit 1; }

src=$(cd "$(dirname "$0")/.." && pwd)
cache=${DIRENC_FRESH_CACHE:-/var/cache/direnc-fresh}
# The archive this machine's apt already uses (its first deb822 URI that is
# not the security archive), unless DIRENC_FRESH_MIRROR names another.
machine_mirror() {
    awk '/^URIs:/ && $2 !~ /security/ { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null
}
mirror=${DIRENC_FRESH_MIRROR:-$(machine_mirror)}
[ -n "$mirror" ] || { echo "$0: no Debian archive found in /etc/apt/sources.list.d; set DIRENC_FRESH_MIRROR" >&2; exit 1; }
base=$cache/$suite.base
started=$(date +%s)

say() { echo "== test-fresh $suite${tk_version:+ tk$tk_version}: $*"; }

# --- the pristine base, made once
if [ ! -x "$base/bin/bash" ]; then
    if ! command -v debootstrap >/dev/null 2>&1; then
        say "installing debootstrap"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
            --no-install-recommends debootstrap
    fi
    script=/usr/share/debootstrap/scripts/$suite
    [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
    say "making the base system in $base with $(basename "$script")'s script (once; delete it to make it again)"
    mkdir -p "$cache"
    rm -rf "$base.partial"
    debootstrap --variant=minbase --include=git,sudo,ca-certificates "$suite" "$base.partial" "$mirror" "$script" \
        >"$cache/$suite.log" 2>&1 || { tail -n 20 "$cache/$suite.log" >&2; exit 1; }
    mv "$base.partial" "$base"
fi

# --- a throw-away copy of it, cleaned up whatever happens
source "$src/scripts/fresh-root.sh"
copy_base_system "$base" "$cache/$suite.run.XXXXXX"

# --- a clean clone of this repository's HEAD, whatever branch or commit that is
say "cloning $(git -C "$src" rev-parse --short HEAD)"
git clone -q "$src" "$root/root/direnc"
git -C "$src" push -q "$root/root/direnc" HEAD:refs/heads/under-test
git -C "$root/root/direnc" checkout -q under-test

# --- the README's test command, as a new user runs it: no locale set
env_words=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb)
[ -z "${CI:-}" ] || env_words+=("CI=$CI")
[ -z "$tk_version" ] || env_words+=("DIRENC_TK_VERSION=$tk_version")
say "running ./scripts/test.sh ${builds[*]} inside (LANG unset)"
chroot "$root" /usr/bin/env -i "${env_words[@]}" \
    /bin/bash -c 'cd /root/direnc && exec ./scripts/test.sh "$@"' test.sh "${builds[@]}"
say "passed"
# CI runs Debian 12 and Debian testing again only when the install steps
# differ from the ones proven here (.ci/run).
stamp=$suite${tk_version:+-tk$tk_version}-proven
if [[ "$stamp" =~ ^(bookworm|forky|forky-tk9\.1)-proven$ ]] && [ -w "$src/.ci" ]; then
    (cd "$root/root/direnc" && bash scripts/install-steps.sh) >"$src/.ci/$stamp"
    say "wrote .ci/$stamp"
fi
