#!/usr/bin/env bash
# Builds and runs every test: the optimised build, then the same suites under
# AddressSanitizer and UndefinedBehaviorSanitizer, then an optimised build with
# Clang, so that both compilers stay green. GUI tests start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)
echo "== optimised build"
cmake --preset release -DDIRENC_BUILD_TESTS=ON -DDIRENC_BUILD_BENCH=ON
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

echo "== Clang build"
cmake --preset clang
cmake --build --preset clang -j "$jobs"
ctest --preset clang -j "$jobs"
