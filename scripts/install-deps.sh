#!/usr/bin/env bash
# Installs the named Debian packages that are missing; silent when none is.
set -euo pipefail

missing=()
for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done
((${#missing[@]})) || exit 0

apt=(apt-get)
((EUID == 0)) || apt=(sudo apt-get)
export DEBIAN_FRONTEND=noninteractive
echo "Installing ${missing[*]}" >&2
if ! "${apt[@]}" install -y -q "${missing[@]}"; then
    "${apt[@]}" update -q
    "${apt[@]}" install -y -q "${missing[@]}"
fi
