#!/usr/bin/env bash
# metainfo_test.sh METAINFO-FILE COMPONENT-ID VERSION WEB-ADDRESS DESKTOP-FILE
# The AppStream metadata as built: appstreamcli finds no error or warning, and
# it describes this program: its id, its desktop entry, its version, its home
# page, and English text with Turkish translations.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

metainfo=$1
id=$2
version=$3
address=$4
desktop=$5
need_tool appstreamcli appstream
need_tool xmllint libxml2-utils

[ -f "$metainfo" ] || fail "no metadata file $metainfo"
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "the metadata file is not named after its id $id"

# --no-net: the home page is not fetched; the exit status alone would let
# warnings pass, so the lines decide.
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) && rc=0 || rc=$?
echo "$out"
if [ "$rc" -ne 0 ] || grep -Eq '^(E|W): ' <<<"$out"; then
    fail "appstreamcli validate reports errors or warnings"
fi

failures=()
check() { # check DESCRIPTION XPATH EXPECTED
    local got
    got=$(xmllint --xpath "$2" "$metainfo" 2>/dev/null || true)
    [ "$got" = "$3" ] || failures+=("$1: got '$got', want '$3'")
}
check "id" 'string(/component/id)' "$id"
check "launchable" 'string(/component/launchable[@type="desktop-id"])' "$(basename "$desktop")"
check "release version" 'string(/component/releases/release[1]/@version)' "$version"
check "home page" 'string(/component/url[@type="homepage"])' "$address"
check "project licence" 'string(/component/project_license)' "MIT"
check "content rating" 'string(/component/content_rating/@type)' "oars-1.1"
check "Turkish name" 'string(/component/name[@xml:lang="tr"])' "Direnç Renk Seçimi"

# English untranslated, Turkish beside it, for each text a store shows.
for el in name summary description/p; do
    en=$(xmllint --xpath "count(/component/$el[not(@xml:lang)])" "$metainfo")
    tr=$(xmllint --xpath "count(/component/$el[@xml:lang='tr'])" "$metainfo")
    [ "$en" -gt 0 ] || failures+=("no untranslated $el")
    [ "$en" = "$tr" ] || failures+=("$el: $en untranslated, $tr in Turkish")
    # The untranslated text is English: no Turkish letters in it.
    if xmllint --xpath "/component/$el[not(@xml:lang)]/text()" "$metainfo" | grep -q '[çğıİöşüÇĞÖŞÜ]'; then
        failures+=("the untranslated $el has Turkish letters")
    fi
done

[ -f "$desktop" ] || failures+=("the launchable $desktop does not exist")

if [ ${#failures[@]} -gt 0 ]; then
    printf 'FAIL: %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "PASS: AppStream metadata for $id"
