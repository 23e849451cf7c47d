#!/usr/bin/env bash
# Builds the Debian package into a fresh folder and checks what it holds and declares.
# Usage: check-package.sh CPACK CPACK-CONFIG
set -euo pipefail
cpack=$1 config=$2
# CPack's install step writes its list of installed files into the build folder.
if [[ ! -w $(dirname "$config") ]]; then
    echo "skipped: the build folder cannot be written, and cpack writes its install manifest there"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" --config "$config" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
package=$(echo "$work"/eolvert_*.deb)
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

expected='-rwxr-xr-x ./usr/bin/eolvert
-rwxr-xr-x ./usr/bin/eolvert-cli
-rw-r--r-- ./usr/share/applications/eolvert.desktop
-rw-r--r-- ./usr/share/bash-completion/completions/eolvert-cli
-rw-r--r-- ./usr/share/doc/eolvert/changelog.gz
-rw-r--r-- ./usr/share/doc/eolvert/copyright
-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/eolvert.png
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/eolvert.svg
-rw-r--r-- ./usr/share/man/man1/eolvert-cli.1.gz
-rw-r--r-- ./usr/share/man/man1/eolvert.1.gz'
# Files only, with their modes: folders come and go with them.
files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ {print $1, $6}' | LC_ALL=C sort -k2)
[[ $files == "$expected" ]] || fail "contents differ:"$'\n'"$files"

depends=$(dpkg-deb -f "$package" Depends)
for needed in libc6 libqt6widgets6 libstdc++6 libeditorconfig0 fonts-liberation; do
    [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
        fail "Depends lacks $needed: $depends"
done

root="$work/root"
dpkg-deb -x "$package" "$root"
version=$("$root/usr/bin/eolvert-cli" --version) || fail "the packaged eolvert-cli does not run"
[[ $version == *"$(dpkg-deb -f "$package" Version)"* ]] ||
    fail "eolvert-cli --version says '$version', the package $(dpkg-deb -f "$package" Version)"
if command -v desktop-file-validate >/dev/null; then
    report=$(desktop-file-validate "$root/usr/share/applications/eolvert.desktop" 2>&1)
    [[ -z $report ]] || fail "desktop entry: $report"
fi

# Every warning counts: an override would need its reason written beside it in the package.
if command -v lintian >/dev/null; then
    report=$(lintian --fail-on error,warning "$package" 2>&1) || fail "lintian: $report"
else
    echo "lintian is not installed: the package's policy check is skipped"
fi

((failures == 0))
