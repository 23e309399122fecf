#!/usr/bin/env bash
# install_tree_test.sh CMAKE BUILD-DIR
# Installs the build into a scratch DESTDIR with prefix /usr, as a distribution
# package would, and checks what the desktop needs to list and start the
# program: the executable, a valid desktop entry whose Exec and Icon resolve to
# installed files, a well-formed scalable icon and the same icon as PNGs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

cmake=$1
build=$2
need_tool desktop-file-validate desktop-file-utils

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root

DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { show_log "$work/install.log"; fail "cmake --install into DESTDIR failed"; }

# Everything lands under /usr, and only program files: no headers, static
# libraries or CMake package files from the build's internal libraries. The
# accessibility plugins live in the program's private library folder.
stray=$(cd "$root" && find . -type f ! -path './usr/bin/*' ! -path './usr/share/*' ! -path './usr/lib/*/direnc/*.so')
[ -z "$stray" ] || fail "files installed outside usr/bin, usr/share and the plugin folder: $stray"
for plugin in tkrows-atspi-status.so tkrows-atspi-tree.so; do
    found=$(cd "$root" && find ./usr/lib -path "*/direnc/$plugin")
    [ -n "$found" ] || fail "the accessibility plugin $plugin was not installed"
done

bin=$root/usr/bin/direnc
[ -f "$bin" ] || fail "usr/bin/direnc was not installed"
[ -x "$bin" ] || fail "usr/bin/direnc is not executable"
[ "$(head -c 4 "$bin" | od -An -c | tr -d ' ')" = '177ELF' ] || fail "usr/bin/direnc is not an ELF executable"

desktop=$root/usr/share/applications/direnc.desktop
[ -f "$desktop" ] || fail "usr/share/applications/direnc.desktop was not installed"
# Hints count too: they flag entries that show up twice or wrongly in menus.
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
    fail "desktop-file-validate rejects the desktop entry: $out"
fi

# key NAME: the value of NAME in the [Desktop Entry] group (unlocalised).
key() {
    awk -v k="$1" '
        /^\[/ { in_entry = ($0 == "[Desktop Entry]"); next }
        in_entry && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }
    ' "$desktop"
}

failures=()
check() { # check DESCRIPTION ACTUAL EXPECTED
    [ "$2" = "$3" ] || failures+=("$1: got '$2', want '$3'")
}
check "Name[tr] (menu title, same as the window title)" "$(key 'Name[tr]')" "Direnç Renk Seçimi"
check "Type" "$(key Type)" "Application"
check "Terminal" "$(key Terminal)" "false"
check "StartupWMClass (the window's class)" "$(key StartupWMClass)" "Direnc"

# English base keys, each with a Turkish translation. A Turkish text uses
# Turkish letters; an English one does not.
for k in Name GenericName Comment Keywords; do
    base=$(key "$k")
    turkish=$(key "${k}[tr]")
    [ -n "$base" ] || failures+=("$k is missing")
    [ -n "$turkish" ] || failures+=("$k[tr] is missing")
    LC_ALL=C grep -q '[^ -~]' <<<"$base" && failures+=("$k is not English: '$base'")
    LC_ALL=C grep -q '[^ -~]' <<<"$turkish" || failures+=("$k[tr] looks untranslated: '$turkish'")
done

categories=";$(key Categories)"
for c in Education Electronics; do
    [[ $categories == *";$c;"* ]] || failures+=("Categories lacks $c: '$(key Categories)'")
done

# The menu runs Exec through PATH; the program takes no arguments.
exec_line=$(key Exec)
if [[ $exec_line == */* || $exec_line == *" "* || -z $exec_line ]]; then
    failures+=("Exec should be the bare command name, got '$exec_line'")
elif [ ! -x "$root/usr/bin/$exec_line" ]; then
    failures+=("Exec=$exec_line names no installed program in usr/bin")
fi

# What a distribution expects beside the program.
for f in usr/share/man/man1/direnc.1.gz usr/share/man/tr/man1/direnc.1.gz \
    usr/share/doc/direnc/copyright usr/share/doc/direnc/changelog.gz; do
    [ -f "$root/$f" ] || failures+=("$f was not installed")
done
compgen -G "$root/usr/share/metainfo/*.metainfo.xml" >/dev/null ||
    failures+=("no AppStream metadata in usr/share/metainfo")

# Icon is a theme name, looked up in hicolor.
icon=$(key Icon)
svg=$root/usr/share/icons/hicolor/scalable/apps/$icon.svg
if [[ -z $icon || $icon == */* || $icon == *.* ]]; then
    failures+=("Icon should be a theme icon name, got '$icon'")
elif [ ! -f "$svg" ]; then
    failures+=("Icon=$icon has no usr/share/icons/hicolor/scalable/apps/$icon.svg")
fi

# The same icon as PNGs for menus that do not draw SVG, each the size its
# folder names (width and height from the PNG header).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    if [ ! -f "$png" ]; then
        failures+=("no usr/share/icons/hicolor/${size}x${size}/apps/$icon.png")
    elif [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" != 89504e470d0a1a0a ]; then
        failures+=("hicolor/${size}x${size}/apps/$icon.png is not a PNG")
    else
        check "size of hicolor/${size}x${size}/apps/$icon.png" "$(png_size "$png")" "${size}x${size}"
    fi
done

if [ ${#failures[@]} -gt 0 ]; then
    printf 'FAIL: %s\n' "${failures[@]}" >&2
    exit 1
fi

# A scalable icon must parse, be SVG, and carry a viewBox to scale by.
if command -v xmllint >/dev/null 2>&1; then
    xmllint --noout "$svg" 2>"$work/xmllint.log" ||
        { show_log "$work/xmllint.log"; fail "the icon is not well-formed XML"; }
    root_el=$(xmllint --xpath 'concat(local-name(/*), " ", namespace-uri(/*))' "$svg")
    [ "$root_el" = "svg http://www.w3.org/2000/svg" ] ||
        fail "the icon's root element is '$root_el', not svg in the SVG namespace"
    [ -n "$(xmllint --xpath 'string(/*/@viewBox)' "$svg")" ] || fail "the icon has no viewBox"
else
    grep -q '<svg[^>]*xmlns="http://www.w3.org/2000/svg"' "$svg" || fail "the icon has no <svg> root in the SVG namespace"
    grep -q 'viewBox=' "$svg" || fail "the icon has no viewBox"
    tail -c 32 "$svg" | tr -d "[:space:]" | grep -q "</svg>$" || fail "the icon does not end with </svg>"
fi

echo "PASS: install tree ($(cd "$root" && find . -type f | sort | tr '\n' ' '))"
