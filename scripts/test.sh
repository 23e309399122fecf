#!/usr/bin/env bash
# test.sh [release|asan|clang|windows]...
# Builds and runs every test: the optimised build, then the same suites under
# AddressSanitizer and UndefinedBehaviorSanitizer, then an optimised build with
# Clang, so that both compilers stay green; then the Windows program, its
# installer and its tests under Wine (scripts/windows/test.sh). Naming builds
# runs only those (`./scripts/test.sh release`: the optimised build alone).
# GUI tests start their own Xvfb. DIRENC_TK_VERSION=9.0 builds against
# Tcl/Tk 9.0.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(release asan clang windows)
for b in "${builds[@]}"; do
    case "$b" in
        release | asan | clang | windows) ;;
        *) echo "usage: $0 [release|asan|clang|windows]..." >&2; exit 2 ;;
    esac
done

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

# Every program the tests start gets a UTF-8 locale that every Debian system
# has, whatever the user's is (or none, as in a container or a cron job);
# the tests that check the program in the C locale set that themselves.
export LC_ALL=C.UTF-8
unset LANGUAGE

jobs=$(nproc)
declare -A titles=([release]="optimised build" [asan]="AddressSanitizer + UndefinedBehaviorSanitizer build"
                   [clang]="Clang build")
for b in "${builds[@]}"; do
    if [ "$b" = windows ]; then
        echo "== Windows program and installer, tests under Wine"
        bash scripts/windows/test.sh
        continue
    fi
    echo "== ${titles[$b]} (Tcl/Tk $TK_VERSION)"
    cmake --preset "$b" -DDIRENC_TK_VERSION="$TK_VERSION"
    cmake --build --preset "$b" -j "$jobs"
    ctest --preset "$b" -j "$jobs"
done
