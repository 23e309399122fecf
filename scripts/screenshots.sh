#!/usr/bin/env bash
# Writes docs/bant4.png, docs/bant5.png and docs/bant6.png: the window on each
# tab, with colours chosen by keyboard the way a user would (Tab to a
# selector, Down to open its list, arrows, Return; Ctrl+Tab to the next tab,
# which takes the focus along to the new tab's first selector).
#
#   scripts/screenshots.sh [PATH-TO-direnc]
#   SCALE=2 scripts/screenshots.sh     # a 192-DPI screen: docs/bant4@2x.png, ...
#
# Without a path it builds the optimised program first. Starts its own Xvfb,
# at 96 × SCALE DPI when SCALE is given.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/xvfb.sh
root="$(pwd)"

program="${1:-}"
if [ -z "$program" ]; then
    cmake --preset release -DDIRENC_BUILD_TESTS=OFF -DDIRENC_BUILD_BENCH=OFF >/dev/null
    cmake --build --preset release --target direnc -j "$(nproc)" >/dev/null
    program="$root/build/release/direnc"
fi
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

scale="${SCALE:-1}"
case "$scale" in
    1) dpi=""; suffix="" ;;
    1.25|1.5|1.75|2|2.5|3|4) dpi=$(awk -v s="$scale" 'BEGIN {print 96 * s}'); suffix="@${scale}x" ;;
    *) echo "SCALE must be 1, 1.25, 1.5, 1.75, 2, 2.5, 3 or 4" >&2; exit 1 ;;
esac
start_xvfb "$work" $dpi || exit 1

"$program" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "Renk Se" | head -n1)
xdotool windowfocus --sync "$window"

# The loop shows a change within 100 ms; give it a few passes.
settle() { sleep 0.3; }
press() { xdotool key --delay 40 "$@"; settle; }
# pick STEPS: open the focused selector's list, move STEPS down (negative: up), choose.
pick() {
    local steps=$1 key=Down
    press Down
    if [ "$steps" -lt 0 ]; then key=Up; steps=$(( -steps )); fi
    for _ in $(seq "$steps"); do xdotool key "$key"; done
    press Return
}
shoot() {
    local name="$1$suffix.png"
    settle; import -window "$window" "$root/docs/$name"; echo "wrote docs/$name"
}

# 4 Bant: Sarı, Mor, Kırmızı, Altın (4.7K). The first Tab reaches the tabs.
press Tab
press Tab; pick 3
press Tab; pick 7
press Tab; pick 2
shoot bant4

# 5 Bant: Yeşil, Mavi, Gri, Turuncu, Turuncu (568K ±0.05).
press ctrl+Tab; pick 4
press Tab; pick 6
press Tab; pick 8
press Tab; pick 3
press Tab; pick -7
shoot bant5

# 6 Bant: Kahve, Kırmızı, Kahve, Kırmızı, Kahve, Kahve (12.1K ±1, 100ppm/°C).
press ctrl+Tab
press Tab; pick 2
press Tab; pick 1
press Tab; pick 2
press Tab; pick -9
press Tab; pick -5
shoot bant6
