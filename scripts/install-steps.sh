#!/usr/bin/env bash
# Prints one hash of the files that decide how a fresh system is set up and
# tested: what a passing fresh Debian 12 run proved (.ci/bookworm-proven).
set -euo pipefail
cd "$(dirname "$0")/.."
cat scripts/deps.sh scripts/test.sh scripts/run.sh | sha256sum | cut -d' ' -f1
