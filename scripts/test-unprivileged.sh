#!/usr/bin/env bash
# Runs the tests of a build once more as the unprivileged user nobody, to whom permission bits
# apply as they do to any user, with a home and a TMPDIR of its own: root's run alone would hide
# every test that only holds for root. Root starts it; the build folder must be readable by nobody.
# Usage: scripts/test-unprivileged.sh BUILD-FOLDER [CTEST-ARGUMENT...]
set -euo pipefail
build=$(realpath "$1")
shift
((EUID == 0)) || { echo "$0: needs root, to become nobody" >&2; exit 2; }

as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if ! "${as_nobody[@]}" test -r "$build/CTestTestfile.cmake"; then
    echo "$0: nobody cannot read $build: make its folders readable, or build elsewhere" >&2
    exit 2
fi

# Under /tmp, which every user reaches, whatever root's TMPDIR is.
work=$(mktemp -d /tmp/eolvert-unprivileged-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
mkdir "$work/home" "$work/tmp"
chown 65534:65534 "$work/home" "$work/tmp"

# Root's PATH may name folders that nobody cannot search: they are left out.
path=
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
    "${as_nobody[@]}" test -x "$folder" && path+=${path:+:}$folder
done

run_as_nobody() {
    "${as_nobody[@]}" env -i PATH="$path" HOME="$work/home" TMPDIR="$work/tmp" USER=nobody \
        LOGNAME=nobody LANG=C.UTF-8 "$@"
}

# CTest writes its logs beside the test lists, and nobody may not write in the build folder: the
# lists are copied to a folder of nobody's. They name the test programs by their absolute paths.
tests="$work/home/tests"
run_as_nobody mkdir "$tests"
(cd "$build" && find . -name CTestTestfile.cmake -print0) |
    (cd "$build" && run_as_nobody xargs -0 cp --parents -t "$tests")
run_as_nobody ctest --test-dir "$tests" --output-on-failure --no-tests=error "$@"
