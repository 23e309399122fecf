#!/usr/bin/env bash
# signing_test.sh
# With a code-signing certificate named in the environment,
# scripts/build-windows.sh signs direnc.exe, the uninstaller and the
# installer. The certificate is a throw-away self-signed one made here; the
# build goes to a folder of its own (DIRENC_WINDOWS_OUT), and the uninstaller,
# which exists only inside the installer, is taken from a silent install
# under Wine. osslsigncode verify must find each file signed by that
# certificate.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

need_tools osslsigncode openssl wine
test_work signing-test

echo "-- a throw-away code-signing certificate"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=direnc test signer $$" \
    -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>"$work/openssl.log" || { show_log "$work/openssl.log"; fail "openssl req"; }
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -passout pass:gizli-şifre \
    -out "$work/signer.pfx" 2>>"$work/openssl.log" || { show_log "$work/openssl.log"; fail "openssl pkcs12"; }

echo "-- the build, signed"
DIRENC_WINDOWS_OUT="$work/out" DIRENC_SIGN_PKCS12="$work/signer.pfx" DIRENC_SIGN_PASSWORD=gizli-şifre \
    bash "$root/scripts/build-windows.sh" >"$work/build.log" 2>&1 || { show_log "$work/build.log"; fail "the signed build failed"; }
grep -q "gizli-şifre" "$work/build.log" && fail "the build printed the certificate's password"

# signed_by FILE: osslsigncode verify finds a signature by the test's certificate.
signed_by() {
    osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1 \
        || { show_log "$work/verify.log"; fail "$(basename "$1") is not signed by the test's certificate"; }
    grep -q "CN=direnc test signer $$" "$work/verify.log" \
        || { show_log "$work/verify.log"; fail "$(basename "$1") is signed by another certificate"; }
    echo "   $(basename "$1"): signed"
}
installer=$(echo "$work"/out/direnc-*-windows-x64-installer.exe)
signed_by "$installer"
signed_by "$work/out/stage/bin/direnc.exe"
for extra in "$work"/out/stage/bin/*.com; do [ -f "$extra" ] && signed_by "$extra"; done
wine_prefix "$work/prefix"
wine "$installer" /S >"$work/install.log" 2>&1 </dev/null || { show_log "$work/install.log"; fail "the signed installer failed"; }
signed_by "$WINEPREFIX/drive_c/Program Files/direnc/uninstall.exe"
signed_by "$WINEPREFIX/drive_c/Program Files/direnc/bin/direnc.exe"
echo "PASS"
