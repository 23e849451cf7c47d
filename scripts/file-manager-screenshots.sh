#!/usr/bin/env bash
# Takes the README's screenshots of the context-menu entry in a real file manager: in a fresh home
# on a virtual display, starts the window once (which writes the entries), opens Dolphin on a
# folder of folders, right-clicks one, saves dolphin-context-menu.png, chooses "Ostrel Eolvert"
# and saves dolphin-opens-window.png, with the window opened on that folder.
# Needs the Debian packages dolphin, breeze-icon-theme, xvfb, xdotool and imagemagick.
# Usage: scripts/file-manager-screenshots.sh build/bin docs
set -euo pipefail
if [[ -z ${EOLVERT_ON_VIRTUAL_DISPLAY:-} ]]; then
    EOLVERT_ON_VIRTUAL_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1100x700x24 -ac" "$0" "$@"
fi
bin=$(realpath "$1")
out=$(realpath "$2")

home=$(mktemp -d)
started=()
cleanup() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$home"
}
trap cleanup EXIT

export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/.run
mkdir -p "$home/Documents/"{notes,scripts,website} "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Icons]\nTheme=breeze\n' >"$XDG_CONFIG_HOME/kdeglobals"
for size in scalable 32x32; do mkdir -p "$XDG_DATA_HOME/icons/hicolor/$size/apps"; done
cp "$(dirname "$0")/../app/pictures/Eolvert.svg" "$XDG_DATA_HOME/icons/hicolor/scalable/apps/eolvert.svg"
cp "$(dirname "$0")/../app/pictures/Eolvert.png" "$XDG_DATA_HOME/icons/hicolor/32x32/apps/eolvert.png"

# Dolphin warns across its window when it runs as root, so root hands the home to nobody (who
# cannot read the display's cookie, hence "-ac" above).
as_user=()
if ((EUID == 0)); then
    chown -R nobody:nogroup "$home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# The window writes the folder's entries at its start.
"${as_user[@]}" env QT_QPA_PLATFORM=offscreen "$bin/eolvert" 2>/dev/null &
started+=($!)
for _ in $(seq 50); do
    [[ -e $XDG_DATA_HOME/kio/servicemenus/eolvert-context-menu.desktop ]] && break
    sleep 0.1
done
kill "${started[-1]}"

# Its session bus ends with it.
"${as_user[@]}" dbus-run-session -- dolphin --new-window "$home/Documents" >/dev/null 2>&1 &
window=$(xdotool search --sync --name '^Documents' | head -n 1)
started+=("$(xdotool getwindowpid "$window")")
sleep 3 # the folder icons load after the window shows

crop=733x466+0+0 # Dolphin's first window, without a window manager
xdotool mousemove 325 85 click 3 # the folder "notes"
sleep 2
import -window root -crop "$crop" +repage "$out/dolphin-context-menu.png"

xdotool mousemove 400 405 click 1 # "Ostrel Eolvert", the last entry but one
window=$(xdotool search --sync --name '^Eolvert ' | head -n 1)
started+=("$(xdotool getwindowpid "$window")")
sleep 2
import -window root -crop 733x475+0+0 +repage "$out/dolphin-opens-window.png"
