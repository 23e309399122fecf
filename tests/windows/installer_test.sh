#!/usr/bin/env bash
# installer_test.sh INSTALLER SHORTCUT_HELPER.exe MESSAGE_BOX.exe
# The installer as a returning user meets it, under Wine in a fresh prefix:
# an install into a folder of the user's choosing, then the next installer
# run without naming a folder must upgrade that copy in place (no second
# copy under Program Files, the earlier version's files replaced, the
# shortcut and the Add/Remove entry still pointing at it); the uninstall
# leaves nothing. Then the same for the current user only (/CurrentUser):
# their own programs folder, their Start menu, an HKCU entry and nothing
# under HKLM, kept on the next plain install, and removed by the command the
# entry gives. Then the names the user reads ("Direnç Renk Seçimi"), the
# installer's language under a Turkish, a German and an English Windows, and
# its refusal of a Windows older than 10.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

installer=$1 shortcut_helper=$2 message_box=$3
title="Direnç Renk Seçimi"
need_tools wine Xvfb
[ -f "$installer" ] || fail "no installer at $installer: run scripts/build-windows.sh"

test_work installer-test

# reg_value KEY NAME: a string value's data, or nothing. Exported, as reg's
# own output would give the console's code page, not the data's letters.
reg_value() {
    rm -f "$c/value.reg"
    run_wine "$work/reg.txt" reg export "$1" 'C:\value.reg' /y || return 0
    iconv -f UTF-16 -t UTF-8 "$c/value.reg" | tr -d '\r' | sed -n "s/^\"$2\"=\"\(.*\)\"\$/\1/p" | sed 's/\\\(.\)/\1/g'
}

# Arguments beyond ASCII reach Wine as UTF-8.
export LC_ALL=C.UTF-8
test_desktop
c="$WINEPREFIX/drive_c"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\direnc'
# No blank in it: Wine would quote the argument, and NSIS reads only a bare /D=.
chosen='C:\Programlarım\direnc'
chosen_unix="$c/Programlarım/direnc"
lnk_dos="C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\$title.lnk"

echo "-- an install into a folder of the user's choosing"
run_wine "$work/install.log" "$installer" /S "/D=$chosen" || { show_log "$work/install.log"; fail "the first install failed"; }
[ -f "$chosen_unix/bin/direnc.exe" ] || fail "not installed into $chosen"
# What an earlier version may have left that this one does not have.
echo 'return' >"$chosen_unix/lib/tk8.6/eski.tcl"
echo 'return' >"$chosen_unix/lib/tcl8.6/eski.tcl"

echo "-- the next install, no folder named: an upgrade in place"
run_wine "$work/upgrade.log" "$installer" /S || { show_log "$work/upgrade.log"; fail "the upgrade failed"; }
[ ! -e "$c/Program Files/direnc" ] || fail "a second copy was installed under Program Files"
[ -f "$chosen_unix/bin/direnc.exe" ] && [ -f "$chosen_unix/lib/tk8.6/tk.tcl" ] || fail "the upgrade left the chosen folder incomplete"
for stale in lib/tk8.6/eski.tcl lib/tcl8.6/eski.tcl; do
    [ ! -e "$chosen_unix/$stale" ] || fail "the earlier version's $stale outlived the upgrade"
done
[ "$(reg_value "$uninstall_key" InstallLocation)" = "$chosen" ] \
    || fail "the Add/Remove entry does not name $chosen: $(cat "$work/reg.txt")"
run_wine "$work/shortcut.txt" "$shortcut_helper" read "$lnk_dos" || { show_log "$work/shortcut.txt"; fail "no shortcut"; }
grep -qixF "target=$chosen\\bin\\direnc.exe" <(tr -d '\r' <"$work/shortcut.txt") \
    || { show_log "$work/shortcut.txt"; fail "the shortcut does not start the upgraded copy"; }

echo "-- the uninstall leaves nothing"
run_wine "$work/uninstall.log" "$chosen_unix/uninstall.exe" /S || fail "the uninstaller did not start"
wait_for 60 test ! -e "$chosen_unix" || { find "$chosen_unix" >&2; fail "files left after the uninstall"; }
[ -z "$(reg_value "$uninstall_key" InstallLocation)" ] || fail "the Add/Remove entry outlived the uninstall"
echo "-- for the current user only"
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\direnc'
for round in install upgrade; do
    args=(/S)
    [ "$round" = install ] && args+=(/CurrentUser)
    run_wine "$work/user-$round.log" "$installer" "${args[@]}" || { show_log "$work/user-$round.log"; fail "the per-user $round failed"; }
    [ ! -e "$c/Program Files/direnc" ] || fail "the per-user $round wrote under Program Files"
    [ -z "$(reg_value "$uninstall_key" InstallLocation)" ] || fail "the per-user $round made an HKLM entry"
    location=$(reg_value "$user_key" InstallLocation)
    [[ "$location" == 'C:\users\'*'\AppData\Local\Programs\direnc' ]] \
        || fail "the per-user $round is not in the user's programs folder: '$location'"
done
user_dir=$(echo "$c"/users/*/AppData/Local/Programs/direnc)
[ -f "$user_dir/bin/direnc.exe" ] && [ -f "$user_dir/lib/tk8.6/tk.tcl" ] || fail "the per-user install is incomplete"
user_lnk=$(echo "$c"/users/*/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/"$title".lnk)
[ -f "$user_lnk" ] || fail "no shortcut in the user's Start menu"
[ ! -e "$c/ProgramData/Microsoft/Windows/Start Menu/Programs/$title.lnk" ] || fail "the per-user install made an all-users shortcut"
quiet=$(reg_value "$user_key" QuietUninstallString)
[[ "$quiet" == *'/CurrentUser /S' ]] || fail "the entry's quiet uninstall does not name the mode: $quiet"
# The entry's command as Windows would run it: the quoted program, then its switches.
quiet_program=$(sed -E 's/^"([^"]+)".*/\1/' <<<"$quiet")
read -r -a quiet_switches <<<"$(sed -E 's/^"[^"]+"//' <<<"$quiet")"
run_wine "$work/user-uninstall.log" "$quiet_program" "${quiet_switches[@]}" || { show_log "$work/user-uninstall.log"; fail "the per-user uninstall did not start"; }
wait_for 60 test ! -e "$user_dir" || { find "$user_dir" >&2; fail "files left after the per-user uninstall"; }
wait_for 20 test ! -e "$user_lnk" || fail "the user's shortcut outlived the uninstall"
[ -z "$(reg_value "$user_key" InstallLocation)" ] || fail "the HKCU entry outlived the uninstall"
echo "-- the names the user reads"
run_wine "$work/names.log" "$installer" /S || { show_log "$work/names.log"; fail "the install failed"; }
[ -f "$c/ProgramData/Microsoft/Windows/Start Menu/Programs/$title.lnk" ] || fail "no Start-menu entry named \"$title\""
[ "$(reg_value "$uninstall_key" DisplayName)" = "$title" ] || fail "the Add/Remove entry is not named \"$title\""
run_wine "$work/names-uninstall.log" "$c/Program Files/direnc/uninstall.exe" /S || fail "the uninstaller did not start"
wait_for 60 test ! -e "$c/Program Files/direnc" || fail "files left after the uninstall"

# The installer's first page, read and left open: its title and texts in the
# language of the Windows display language (Wine's follows LANG; the
# locales are made for the test, the system need not have them).
need_tool localedef locales
export LOCPATH="$work/locales"
mkdir -p "$LOCPATH"
# first_page LANG: the first page's title and texts in $work/page.
first_page() {
    wine_stop
    LANG=$1 LC_ALL=$1 wine_persist
    LANG=$1 LC_ALL=$1 wine "$installer" >"$work/page.log" 2>&1 </dev/null &
    LANG=$1 LC_ALL=$1 run_wine "$work/page.txt" "$message_box" "$title" 60 leave \
        || { show_log "$work/page.log"; show_log "$work/page.txt"; fail "no installer window under $1"; }
    tr -d '\r' <"$work/page.txt" >"$work/page"
    wine_stop
    wine_persist
}
for case in "tr_TR Kurulumu Katılıyorum" "de_DE Setup I?Agree" "en_US Setup I?Agree"; do
    read -r locale caption button <<<"$case"
    localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" 2>/dev/null || [ -d "$LOCPATH/$locale.UTF-8" ] \
        || skip "cannot make the $locale locale"
    first_page "$locale.UTF-8"
    echo "   $locale: $(head -n 1 "$work/page")"
    grep -qx "title=$title $caption *" "$work/page" || { show_log "$work/page"; fail "under $locale the installer is not titled \"$title $caption\""; }
    grep -qE "$button" "$work/page" || { show_log "$work/page"; fail "under $locale the licence page does not name its button $button"; }
done
grep -q "Kabul Ediyorum" "$work/page" && fail "the licence page names a button that does not exist"

echo "-- a Windows older than 10 is refused"
wine_set_version win7
status=0
run_wine "$work/old.log" "$installer" /S || status=$?
[ "$status" -eq 4 ] || fail "the installer on Windows 7 ended with $status, not 4"
[ ! -e "$c/Program Files/direnc" ] || fail "the installer installed on Windows 7"
wine "$installer" >"$work/old-box.log" 2>&1 </dev/null &
run_wine "$work/old-box.txt" "$message_box" "$title" 60 || fail "no message on Windows 7"
grep -q "Windows 10" "$work/old-box.txt" || { show_log "$work/old-box.txt"; fail "the message does not say Windows 10 is needed"; }
wine_set_version win10
echo "PASS"
