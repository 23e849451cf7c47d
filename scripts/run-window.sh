#!/usr/bin/env bash
# Opens the window when there is a display to open it on; otherwise points to the command line.
set -euo pipefail
bin=$1
shift

if [[ ! -x $bin/eolvert ]]; then
    "$bin/eolvert-cli" --help
    exit 0
fi
if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-} ]]; then
    echo "No display to open the window on; use $bin/eolvert-cli instead (see $bin/eolvert-cli --help)." >&2
    exit 0
fi
exec "$bin/eolvert" "$@"
