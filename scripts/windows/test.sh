#!/usr/bin/env bash
# The Windows leg of the tests (scripts/test.sh windows): builds the program
# and its installer (scripts/build-windows.sh), cross-builds the unit tests,
# and runs everything under Wine in a fresh prefix of its own under
# build/windows/wine with a persistent server.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/deps.sh
source scripts/windows/toolchain.sh
source scripts/windows/wine.sh

SECONDS=0
bash scripts/build-windows.sh
ensure_packages "${WINDOWS_TEST_PACKAGES[@]}"
ensure_gtest

cmake --preset windows-tests -DDIRENC_WINDOWS_TCLTK="$TCLTK_PREFIX" \
    -DGTest_DIR="$GTEST_PREFIX/lib/cmake/GTest" >/dev/null
cmake --build --preset windows-tests -j "$(nproc)"

# One prefix for the unit tests; the program tests make their own.
wine_prefix "$PWD/build/windows/wine"
trap wine_stop EXIT
ctest --preset windows-tests
echo "== the Windows leg took $SECONDS s"
