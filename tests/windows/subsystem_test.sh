#!/usr/bin/env bash
# subsystem_test.sh INSTALLER.nsi FILE.exe...
# A console-subsystem program started by the installer flashes a console
# window. Every program the installer script runs (Exec, ExecWait, ExecShell,
# nsExec) must be among the FILEs given, and every FILE must be a
# GUI-subsystem program (the PE header's Subsystem field is 2, not 3).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/tests/packaging/common.sh"

nsi=$1; shift
[ -f "$nsi" ] || fail "no installer script at $nsi"

# subsystem FILE: the Subsystem field of a PE file's optional header.
subsystem() {
    local pe
    pe=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
    [ "$(od -An -c -j "$pe" -N 2 "$1" | tr -d ' ')" = PE ] || fail "$1 is not a PE file"
    od -An -tu2 -j $((pe + 24 + 68)) -N 2 "$1" | tr -d ' '
}

names=()
for exe in "$@"; do
    [ -f "$exe" ] || fail "no program at $exe"
    kind=$(subsystem "$exe")
    [ "$kind" = 2 ] || fail "$(basename "$exe") is not a GUI-subsystem program (Subsystem $kind)"
    names+=("$(basename "$exe")")
    echo "$(basename "$exe"): GUI subsystem"
done

# What the script runs: the file name of each Exec-like command's program.
ran=0
while IFS= read -r line; do
    ran=$((ran + 1))
    base=$(grep -oiE '[^\\/"'"'"' ]+\.(exe|com|bat|cmd)' <<<"$line" | head -n 1)
    [ -n "$base" ] || fail "the installer runs something that is not a named program: $line"
    found=0
    for name in "${names[@]}"; do [ "${name,,}" = "${base,,}" ] && found=1; done
    [ "$found" = 1 ] || fail "the installer runs $base, which this test does not check: $line"
done < <(grep -E '^[[:space:]]*(Exec|ExecWait|ExecShell|ExecShellWait|nsExec::)' "$nsi")
[ "$ran" -gt 0 ] || fail "found no program the installer runs in $nsi"
echo "PASS"
