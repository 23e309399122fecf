#!/usr/bin/env bash
# Builds the program (optimised) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}"
cmake --preset release -DDIRENC_BUILD_TESTS=OFF -DDIRENC_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target direnc -j "$(nproc)"
exec ./build/release/direnc
