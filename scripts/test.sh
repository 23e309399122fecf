#!/usr/bin/env bash
# test.sh [release|asan|clang]...
# Builds and runs every test: the optimised build, then the same suites under
# AddressSanitizer and UndefinedBehaviorSanitizer, then an optimised build with
# Clang, so that both compilers stay green. Naming builds runs only those
# (`./scripts/test.sh release`: the optimised build alone). GUI tests start
# their own Xvfb. DIRENC_TK_VERSION=9.0 builds against Tcl/Tk 9.0.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(release asan clang)
for b in "${builds[@]}"; do
    case "$b" in
        release | asan | clang) ;;
        *) echo "usage: $0 [release|asan|clang]..." >&2; exit 2 ;;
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
    echo "== ${titles[$b]} (Tcl/Tk $TK_VERSION)"
    cmake --preset "$b" -DDIRENC_TK_VERSION="$TK_VERSION"
    cmake --build --preset "$b" -j "$jobs"
    ctest --preset "$b" -j "$jobs"
done
