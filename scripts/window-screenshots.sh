#!/usr/bin/env bash
# Takes the README's screenshots of the window's three pages: opens the window on a virtual
# display with a sample file, uses it with the pointer as a person would, and saves
# options.png, modified-files.png and help.png in the given folder.
# Usage: scripts/window-screenshots.sh build/bin docs
set -euo pipefail
bin=$(realpath "$1")
out=$(realpath "$2")
exec xvfb-run -a -s "-screen 0 800x600x24" \
    python3 "$(dirname "$0")/window-screenshots.py" "$bin/eolvert" "$out"
