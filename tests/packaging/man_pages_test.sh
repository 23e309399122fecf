#!/usr/bin/env bash
# man_pages_test.sh VERSION PAGE-EN PAGE-TR
# Both manual pages render without a single groff warning and cover what a
# user looks for: the options, the keys and the exit statuses.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

version=$1
need_tool man man-db

failures=()
# check_page PAGE HEADINGS... -- WORDS...
check_page() {
    local page=$1 out err
    shift
    [ -f "$page" ] || { failures+=("no page $page"); return; }
    # --warnings=w: every groff warning, not only man's default set.
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l "$page" 2>"$work/err") ||
        { failures+=("$page: man failed: $(cat "$work/err")"); return; }
    err=$(cat "$work/err")
    [ -z "$err" ] || failures+=("$page: groff warns: $err")
    grep -q "direnc $version" <<<"$out" || failures+=("$page: the footer lacks 'direnc $version'")
    local word
    for word in "$@"; do
        grep -qF -- "$word" <<<"$out" || failures+=("$page: no '$word'")
    done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

common=(--help --version Ctrl+Tab Ctrl+Shift+Tab Shift+Tab Ctrl+C Kopyala Ctrl+Q Ctrl+W DISPLAY)
check_page "$2" NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS" "${common[@]}"
check_page "$3" İSİM KULLANIM AÇIKLAMA SEÇENEKLER TUŞLAR "ÇIKIŞ DURUMU" "${common[@]}"

# whatis reads the NAME line; a page it cannot parse is missing from apropos.
if command -v lexgrog >/dev/null 2>&1; then
    for page in "$2" "$3"; do
        lexgrog "$page" >/dev/null 2>&1 || failures+=("$page: lexgrog finds no NAME line")
    done
fi

if [ ${#failures[@]} -gt 0 ]; then
    printf 'FAIL: %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "PASS: manual pages render cleanly"
