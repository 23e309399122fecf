#!/usr/bin/env bash
# console_test.sh STAGE_DIR CONSOLE_TEXT.exe START_AND_WAIT.exe
# `direnc --help` typed at a command prompt: cmd finds direnc.com (the
# console companion) before direnc.exe, and the companion answers --help,
# --version and a bad argument itself, with Linux's exit statuses, and starts
# the GUI program beside it for anything else, passing its exit status on.
# Turkish letters are read back from a console's own screen buffer, for the
# companion and for direnc.exe attaching to the console it was started from.
# (Wine's cmd waits for a GUI program, unlike a real one: what the companion
# is for, a prompt that waits, cannot be shown here; that cmd picks it can.)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

stage=$1 console_text=$2 start_and_wait=$3
need_tools wine Xvfb
[ -f "$stage/bin/direnc.com" ] || fail "no console companion at $stage/bin/direnc.com"

test_work console-test

test_desktop
c="$WINEPREFIX/drive_c"
cp -r "$stage" "$c/direnc"
# A folder where direnc.exe is another program: only the companion can answer
# --version there, and what it starts for no arguments shows in the status.
mkdir -p "$c/fake"
cp "$stage/bin/direnc.com" "$c/fake/direnc.com"
cp "$start_and_wait" "$c/fake/direnc.exe"

# at_prompt FOLDER WORDS...: cmd /c in FOLDER; its output in $work/out, its status in $status.
at_prompt() {
    local folder=$1; shift
    status=0
    wine cmd /c "cd /d $folder && $*" >"$work/out" 2>&1 </dev/null || status=$?
    tr -d '\r' <"$work/out" >"$work/text"
}

echo "-- cmd resolves the plain name to the console companion"
at_prompt 'C:\fake' direnc --version
[ "$status" -eq 0 ] && grep -q '^direnc [0-9]' "$work/text" || { show_log "$work/text"; fail "cmd did not run direnc.com for \"direnc --version\" (status $status)"; }
at_prompt 'C:\fake' direnc
[ "$status" -eq 125 ] || { show_log "$work/text"; fail "the companion did not start direnc.exe beside it and pass its status on (status $status, not 125)"; }

echo "-- help, version and a bad argument at the prompt"
for case in "--help 0 Kullanım: direnc" "--ver 0 direnc 1" "--yardım 2 bilinmeyen seçenek: '--yardım'" "fazla 2 fazla"; do
    read -r word expected text <<<"$case"
    at_prompt 'C:\direnc\bin' direnc "$word"
    [ "$status" -eq "$expected" ] || { show_log "$work/text"; fail "direnc $word exited with $status, not $expected"; }
    grep -qF "$text" "$work/text" || { show_log "$work/text"; fail "direnc $word did not print \"$text\""; }
done

echo "-- Turkish letters in the console itself"
for program in direnc.com direnc.exe; do
    wine "$console_text" "C:\\direnc\\bin\\$program --help" >"$work/console" 2>&1 </dev/null \
        || { show_log "$work/console"; fail "the console of $program could not be read"; }
    tr -d '\r' <"$work/console" >"$work/screen"
    grep -qx "exit=0" "$work/screen" || { show_log "$work/screen"; fail "$program --help in a console did not exit with 0"; }
    for line in "Kullanım: direnc [SEÇENEK]" "      --help     bu yardımı gösterir ve çıkar"; do
        grep -qxF "$line" "$work/screen" || { show_log "$work/screen"; fail "$program's console does not show \"$line\""; }
    done
done
echo "PASS"
