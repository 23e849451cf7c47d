#!/usr/bin/env bash
# Checks the manual pages: groff finds nothing to warn about, man renders them, and every option
# that eolvert-cli --help lists is in eolvert-cli(1).
# Usage: check-manuals.sh EOLVERT-CLI PAGE...
set -euo pipefail
export LC_ALL=C
cli=$1
shift
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for page in "$@"; do
    warnings=$(groff -ww -man -z "$page" 2>&1) || fail "groff fails on $page"
    [[ -z $warnings ]] || fail "groff warns on $page: $warnings"
    rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man fails on $page"
    [[ -z $rendered ]] || fail "man warns on $page: $rendered"
    title=$(MANWIDTH=80 man -l "$page" 2>/dev/null | head -1)
    [[ $title == "$(basename "$page" .1 | tr a-z A-Z)(1)"* ]] || fail "$page renders as: $title"
done

cli_page=$(printf '%s\n' "$@" | grep '/eolvert-cli\.1$')
# The page escapes its hyphens; rendered, they are plain again.
text=$(MANWIDTH=200 man -l "$cli_page" 2>/dev/null)
for option in $("$cli" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    grep -qF -- "$option" <<<"$text" || fail "eolvert-cli(1) lacks $option"
done

((failures == 0))
