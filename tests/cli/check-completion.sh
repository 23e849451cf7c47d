#!/usr/bin/env bash
# Checks the bash completion of eolvert-cli: every long option of --help is offered, masks come
# quoted after -m, names without a "/" after -x, and paths are completed.
# Usage: check-completion.sh EOLVERT-CLI COMPLETION-FILE
set -euo pipefail
cli=$1 completion=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source /usr/share/bash-completion/bash_completion
source "$completion"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The offers for the command line "$@", the last word being completed.
offers() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _eolvert_cli
    printf '%s\n' "${COMPREPLY[@]}"
}

options=$(offers eolvert-cli --)
for option in $("$cli" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    grep -qxF -- "$option" <<<"$options" || fail "$option is not offered"
done

masks=$(offers eolvert-cli -m "*.t")
[[ $masks == "'*.txt,*.htm'"$'\n'"'*.txt'" ]] || fail "-m *.t offers: $masks"

mkdir "$work/sub"
touch "$work/notes.txt"
cd "$work"
paths=$(offers eolvert-cli -u n)
[[ $paths == notes.txt ]] || fail "a path is completed as: $paths"
names=$(offers eolvert-cli -x s)
[[ $names == sub ]] || fail "-x s offers: $names"
paths=$(offers eolvert-cli -- s)
[[ $paths == sub ]] || fail "after --, a path is completed as: $paths"

((failures == 0))
