#!/usr/bin/env bash
# Runs the README's pre-commit hook and CI step, as they stand there, on a small repository whose
# .editorconfig asks for LF, and CR LF for .bat files: each must pass a tree that keeps to it and
# fail, naming the file, on one that does not.
# Usage: check-readme-ci.sh EOLVERT-CLI README
set -euo pipefail
cli=$1 readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The fenced block that follows the line "<!-- tested: $1 -->" in the README.
example() {
    awk -v mark="<!-- tested: $1 -->" '
        $0 == mark { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$readme"
}

hook=$(example pre-commit)
step=$(example ci-step | sed -n 's/^ *run: //p')
[[ $hook == '#!/bin/sh'* ]] || fail "no pre-commit hook found in the README: $hook"
[[ -n $step ]] || fail "no CI step found in the README"

mkdir "$work/bin" "$work/repo"
ln -s "$(realpath "$cli")" "$work/bin/eolvert-cli"
export PATH=$work/bin:$PATH
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_CEILING_DIRECTORIES=$(realpath "$work")
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.org
export GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@example.org
cd "$work/repo"
git init -q .
git config core.autocrlf false
printf 'root = true\n[*]\nend_of_line = lf\n[*.bat]\nend_of_line = crlf\n' >.editorconfig
printf 'a\n' >a.txt
printf 'x\r\n' >run.bat
printf '\x89PNG\r\n\x1a\n\0\0\r' >logo.png
git add -A
git commit -q -m first
printf '%s\n' "$hook" >.git/hooks/pre-commit
chmod +x .git/hooks/pre-commit

# Commits $1 after staging the rest of the arguments as they are; prints what the hook said.
commit() {
    local message=$1
    shift
    git add -A -- "$@"
    git commit -q -m "$message" 2>&1
}

# Tree that keeps to the .editorconfig: a new file in LF, a name with a blank, a deleted file.
printf 'b\n' >'with blank.txt'
git rm -q a.txt
said=$(commit kept 'with blank.txt') || fail "the hook refused a commit that keeps to it: $said"

# A staged file in CR LF is named, and fixed by what the hook's message says.
printf 'c\r\n' >c.txt
printf 'still\n' >>'with blank.txt'
if said=$(commit broken c.txt 'with blank.txt'); then
    fail "the hook let a CR LF file through"
else
    [[ $said == c.txt$'\n'pre-commit:* ]] || fail "the hook said: $said"
fi
eolvert-cli -q --editorconfig c.txt >/dev/null 2>&1
said=$(commit fixed c.txt 'with blank.txt') || fail "the hook refused the fixed file: $said"
[[ -z $(git status --porcelain) ]] || fail "not everything was committed: $(git status --porcelain)"

# The CI step, on the committed tree and then on a work tree with an LF .bat file.
said=$(eval "$step" 2>&1) || fail "the CI step failed on a tree that keeps to it: $said"
printf 'y\n' >run.bat
status=0
said=$(eval "$step" 2>&1) || status=$?
[[ $status == 1 && $said == ./run.bat ]] || fail "the CI step on an LF .bat: $status, $said"

((failures == 0))
