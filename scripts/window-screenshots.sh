#!/usr/bin/env bash
# Takes the README's screenshots of the window's three pages: opens the window on a virtual
# display with a sample file, uses it with the pointer as a person would, and saves
# options.png, modified-files.png and help.png in the given folder. With a scale in percent, the
# window is drawn at that scale (as QT_SCALE_FACTOR sets it) and the names end in -PERCENT
# (options-150.png).
# Usage: scripts/window-screenshots.sh build/bin docs [PERCENT]
set -euo pipefail
bin=$(realpath "$1")
out=$(realpath "$2")
percent=${3:-100}
QT_SCALE_FACTOR=$(awk -v p="$percent" 'BEGIN { print p / 100 }')
export QT_SCALE_FACTOR
exec xvfb-run -a -s "-screen 0 800x600x24" \
    python3 "$(dirname "$0")/window-screenshots.py" "$bin/eolvert" "$out" "$percent"
