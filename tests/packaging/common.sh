# shellcheck shell=bash
# Sourced by the packaging tests: messages, and skipping. Under CI (the CI
# variable set to anything but "", "0" or "false") a test that cannot run
# fails instead of skipping, so a missing tool never passes unnoticed.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

under_ci() {
    case "${CI:-}" in
        "" | 0 | false) return 1 ;;
        *) return 0 ;;
    esac
}

skip() {
    under_ci && fail "$* (CI is set, so this test may not be skipped)"
    echo "SKIP: $*"
    exit 77
}

# need_tool COMMAND PACKAGE
need_tool() {
    command -v "$1" >/dev/null 2>&1 || skip "$1 not found (install the package $2)"
}

# show_log FILE: the tail of a tool's output, for a failure message.
show_log() {
    echo "---- $1 (last 40 lines)" >&2
    tail -n 40 "$1" >&2 || true
    echo "----" >&2
}
