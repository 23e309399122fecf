#!/usr/bin/env bash
# build-windows.sh
# Builds the Windows program on Debian: Tcl/Tk 8.6 from Debian's source
# packages, cross-built statically with MinGW-w64 (once, cached in
# $DIRENC_WINDOWS_CACHE, default /var/cache/direnc-windows), then direnc.exe,
# its installer and a portable zip of the same files:
#   build/windows/direnc-<version>-windows-x64-installer.exe
#   build/windows/direnc-<version>-windows-x64-portable.zip
# (DIRENC_WINDOWS_OUT names another folder for the stage, installer and zip.)
#
# Signing: with DIRENC_SIGN_PKCS12 naming a code-signing certificate and its
# key (a PKCS#12 .pfx file) and DIRENC_SIGN_PASSWORD its password, the
# programs, the uninstaller and the installer are signed (osslsigncode, see
# scripts/windows/sign.sh), with a timestamp from DIRENC_SIGN_TIMESTAMP (an
# RFC 3161 server's URL) when given.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/windows/toolchain.sh

ensure_packages "${WINDOWS_PACKAGES[@]}" imagemagick
ensure_tcltk

out=${DIRENC_WINDOWS_OUT:-build/windows}
build=build/windows/build
stage=$out/stage
mkdir -p "$out"
signing=()
if [ -n "${DIRENC_SIGN_PKCS12:-}" ]; then
    command -v osslsigncode >/dev/null || { echo "signing needs osslsigncode (the Debian package osslsigncode)" >&2; exit 1; }
    [ -f "$DIRENC_SIGN_PKCS12" ] || { echo "DIRENC_SIGN_PKCS12: no file at $DIRENC_SIGN_PKCS12" >&2; exit 1; }
    export DIRENC_SIGN_PKCS12 DIRENC_SIGN_PASSWORD DIRENC_SIGN_TIMESTAMP
    signing=(-DSIGN_COMMAND="bash $(realpath scripts/windows/sign.sh)")
fi
jobs=$(nproc)
echo "== direnc.exe"
cmake --preset windows -DDIRENC_WINDOWS_TCLTK="$TCLTK_PREFIX" >/dev/null
cmake --build --preset windows -j "$jobs" --target direnc direnc-console direnc-shortcut
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" --strip >/dev/null
if [ ${#signing[@]} -gt 0 ]; then
    for program in "$stage"/bin/*.exe "$stage"/bin/*.com; do
        [ -f "$program" ] || continue
        echo "== signing $(basename "$program")"
        bash scripts/windows/sign.sh "$program"
    done
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="direnc-$version-windows-x64"
size_kb=$(du -sk "$stage" | cut -f1)

echo "== $name-installer.exe"
# -WX: any warning (an unused string, an unsafe file name) fails the build.
makensis -V2 -WX -INPUTCHARSET UTF8 \
    -DSTAGE="$(realpath "$stage")" \
    -DOUTFILE="$(realpath "$out")/$name-installer.exe" \
    -DSHORTCUT_HELPER="$(realpath "$build")/packaging/windows/direnc-shortcut.exe" \
    -DSIZE_KB="$size_kb" \
    "${signing[@]}" \
    "$build/packaging/windows/direnc.nsi"

echo "== $name-portable.zip"
rm -f "$out/$name-portable.zip"
rm -rf "$out/zip" && mkdir -p "$out/zip" && cp -r "$stage" "$out/zip/$name"
(cd "$out/zip" && zip -qr9X "../$name-portable.zip" "$name")
rm -rf "$out/zip"
ls -l "$out/$name-installer.exe" "$out/$name-portable.zip"
