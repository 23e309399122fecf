#!/usr/bin/env bash
# The README's package lists are the ones scripts/deps.sh installs: a user who
# installs what the README names can build, run and test, and a package added
# to one list but not the other fails here.
# package_lists_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
status=0

# The backticked line under a README marker, one package a line.
readme_list() {
    awk -v marker="<!-- packages:$1 -->" '
        found { gsub(/`/, ""); gsub(/^[ \t]+/, ""); print; exit }
        index($0, marker) { found = 1 }' "$source_dir/README.md" | tr ' ' '\n' | sed '/^$/d' | sort -u
}

# The README names the Tcl/Tk 8.6 packages; deps.sh picks the version from
# the environment.
deps_list() {
    (DIRENC_TK_VERSION=8.6 && source "$source_dir/scripts/deps.sh" && eval "printf '%s\n' \"\${$1[@]}\"") | sort -u
}

for kind in build run test; do
    array=$(echo "$kind" | tr a-z A-Z)_PACKAGES
    readme=$(readme_list "$kind")
    deps=$(deps_list "$array")
    if [ -z "$readme" ]; then
        echo "FAIL: README.md has no package list under <!-- packages:$kind -->" >&2
        status=1
        continue
    fi
    if [ "$readme" != "$deps" ]; then
        echo "FAIL: the README's $kind packages differ from scripts/deps.sh's $array:" >&2
        diff <(echo "$readme") <(echo "$deps") | sed -n 's/^</  only in README.md:/p; s/^>/  only in scripts\/deps.sh:/p' >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "README.md and scripts/deps.sh name the same packages"
exit $status
