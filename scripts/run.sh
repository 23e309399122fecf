#!/usr/bin/env bash
# Builds the program (optimised) and starts it. Its build folder is its own,
# so the presets' folders keep the tests and benchmarks they were set up with.
# DIRENC_TK_VERSION=9.0 builds against Tcl/Tk 9.0.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DDIRENC_BUILD_TESTS=OFF -DDIRENC_BUILD_BENCH=OFF \
    -DDIRENC_TK_VERSION="$TK_VERSION" >/dev/null
cmake --build build/run --target direnc -j "$(nproc)"
exec ./build/run/direnc "$@"
