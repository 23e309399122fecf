#!/usr/bin/env bash
# sign.sh FILE.exe
# Signs a Windows program in place with the code-signing certificate named in
# the environment (see scripts/build-windows.sh):
#   DIRENC_SIGN_PKCS12      the certificate and its key, a PKCS#12 (.pfx) file
#   DIRENC_SIGN_PASSWORD    its password (may be empty)
#   DIRENC_SIGN_TIMESTAMP   an RFC 3161 timestamp server's URL (optional)
# The password reaches osslsigncode through a private file, never its
# command line.
set -euo pipefail
file=$1
: "${DIRENC_SIGN_PKCS12:?names no certificate}"
[ -f "$DIRENC_SIGN_PKCS12" ] || { echo "sign.sh: no certificate at $DIRENC_SIGN_PKCS12" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
umask 077
printf '%s' "${DIRENC_SIGN_PASSWORD:-}" >"$dir/password"
args=(sign -pkcs12 "$DIRENC_SIGN_PKCS12" -readpass "$dir/password" -h sha256
      -n "Direnç Renk Seçimi")
[ -n "${DIRENC_SIGN_TIMESTAMP:-}" ] && args+=(-ts "$DIRENC_SIGN_TIMESTAMP")
osslsigncode "${args[@]}" -in "$file" -out "$dir/signed" >"$dir/log" 2>&1 \
    || { cat "$dir/log" >&2; echo "sign.sh: signing $file failed" >&2; exit 1; }
cat "$dir/signed" >"$file"
