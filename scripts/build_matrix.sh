#!/usr/bin/env bash
# Builds every build type with GCC and with Clang, tests included, as a user or
# packager would (plain cmake, no presets, warnings not errors), and says which
# ones fail. Not part of CI: eight full builds take a long while.
#   scripts/build_matrix.sh [BUILD-TYPE...]   (default: all four)
set -uo pipefail
cd "$(dirname "$0")/.."

types=("$@")
[ ${#types[@]} -gt 0 ] || types=(Debug Release RelWithDebInfo MinSizeRel)
jobs=$(nproc)
mkdir -p build/matrix
failed=()
for compiler in gcc clang; do
    case $compiler in
        gcc) cc=gcc cxx=g++ ;;
        clang) cc=clang cxx=clang++ ;;
    esac
    for type in "${types[@]}"; do
        dir=build/matrix/$compiler-$type
        echo "== $compiler $type ($dir)"
        if CC=$cc CXX=$cxx cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" >"$dir.log" 2>&1 &&
            cmake --build "$dir" -j "$jobs" >>"$dir.log" 2>&1; then
            warnings=$(grep -c 'warning:' "$dir.log" || true)
            echo "   built ($warnings compiler warnings; see $dir.log)"
        else
            echo "   FAILED: see $dir.log"
            failed+=("$compiler-$type")
        fi
    done
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]}"
    exit 1
fi
echo "every build type built with both compilers"
