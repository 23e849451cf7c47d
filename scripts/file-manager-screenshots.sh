#!/usr/bin/env bash
# Takes the README's screenshots of the context-menu entry in real file managers: in a fresh home
# on a virtual display, starts the window once (which writes the entries), then opens each file
# manager named (all three by default) on a folder of folders and right-clicks one:
#  - dolphin: saves dolphin-context-menu.png, chooses "Ostrel Eolvert" and saves
#    dolphin-opens-window.png, with the window opened on that folder;
#  - nemo: saves nemo-context-menu.png;
#  - pcmanfm-qt: saves pcmanfm-qt-context-menu.png.
# Needs the Debian packages dolphin, nemo, pcmanfm-qt, breeze-icon-theme, xvfb, xdotool and
# imagemagick (only those of the file managers named).
# Usage: scripts/file-manager-screenshots.sh build/bin docs [dolphin] [nemo] [pcmanfm-qt]
set -euo pipefail
if [[ -z ${EOLVERT_ON_VIRTUAL_DISPLAY:-} ]]; then
    EOLVERT_ON_VIRTUAL_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1100x700x24 -ac" "$0" "$@"
fi
bin=$(realpath "$1")
out=$(realpath "$2")
shift 2
managers=("$@")
(($#)) || managers=(dolphin nemo pcmanfm-qt)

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

# The file managers' session bus offers no services to start: desktop portals would start, mount
# FUSE file systems and delay the window by half a minute.
cat >"$home/session.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*"/><allow own="*"/></policy>
</busconfig>
CONF
mkdir -p "$XDG_CONFIG_HOME/pcmanfm-qt/default"
printf '[System]\nIconThemeName=breeze\n' >"$XDG_CONFIG_HOME/pcmanfm-qt/default/settings.conf"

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


# Starts file manager $1 on the folder of folders (its session bus ends with it) and waits for its
# window to show the folders.
open_on_documents() {
    "${as_user[@]}" env GTK_USE_PORTAL=0 NO_AT_BRIDGE=1 \
        dbus-run-session --config-file="$home/session.conf" -- "$@" "$home/Documents" \
        >/dev/null 2>&1 &
    window=$(xdotool search --sync --name '^Documents' | head -n 1)
    started+=("$(xdotool getwindowpid "$window")")
    sleep 5 # the folder icons load after the window shows
}

# Right-clicks at $1 $2 (the folder "notes") and saves the screen's corner $3 as $4.
context_menu() {
    xdotool mousemove "$1" "$2" click 3
    sleep 2
    import -window root -crop "$3" +repage "$out/$4"
}

# Ends what was started for one file manager, so that the next has the screen to itself.
close_all() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    started=()
    sleep 1
}

for manager in "${managers[@]}"; do
    case $manager in
    dolphin)
        open_on_documents dolphin --new-window
        # Dolphin's first window, without a window manager.
        context_menu 325 85 733x466+0+0 dolphin-context-menu.png
        xdotool mousemove 400 405 click 1 # "Ostrel Eolvert", the last entry but one
        window=$(xdotool search --sync --name '^Eolvert ' | head -n 1)
        started+=("$(xdotool getwindowpid "$window")")
        sleep 2
        import -window root -crop 733x475+0+0 +repage "$out/dolphin-opens-window.png"
        ;;
    nemo)
        open_on_documents nemo
        context_menu 237 125 800x550+0+0 nemo-context-menu.png
        ;;
    pcmanfm-qt)
        open_on_documents pcmanfm-qt
        context_menu 205 130 640x490+0+0 pcmanfm-qt-context-menu.png
        ;;
    *)
        echo "unknown file manager: $manager" >&2
        exit 2
        ;;
    esac
    close_all
done
