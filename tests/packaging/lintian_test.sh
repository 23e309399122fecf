#!/usr/bin/env bash
# lintian_test.sh CPACK BUILD-DIR VERSION
# Builds the .deb into a scratch directory and has lintian check it. Any error
# or warning fails; info and pedantic notes are shown but allowed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

cpack=$1
build=$2
version=$3
need_tool lintian lintian
need_tool dpkg-deb dpkg

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { show_log "$work/cpack.log"; fail "cpack could not build the .deb"; }
deb=$work/out/direnc_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack did not write $(basename "$deb")"

# --fail-on none: the tags decide, and a non-zero status means lintian itself failed.
lintian --fail-on none --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1 ||
    { show_log "$work/lintian.log"; fail "lintian could not check the package"; }
cat "$work/lintian.log"
if grep -Eq '^(E|W): ' "$work/lintian.log"; then
    fail "lintian reports errors or warnings: $(grep -E '^(E|W): ' "$work/lintian.log" | tr '\n' ' ')"
fi

# The changelog's newest entry is the version being shipped.
dpkg-deb -x "$deb" "$work/tree"
top=$(gzip -dc "$work/tree/usr/share/doc/direnc/changelog.gz" | head -n 1)
[[ $top == "direnc ($version) "* ]] ||
    fail "the changelog's newest entry is '$top', not version $version (add an entry to packaging/changelog)"

echo "PASS: lintian reports nothing above info"
