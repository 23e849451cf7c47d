#!/usr/bin/env bash
# Keeps the layers apart: each folder includes only the folders it is built on, and only the
# platform layer's *_posix files reach the operating system, so that a port replaces those alone.
# Usage: check-includes.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2

# Which folders each folder may include from, as its CMake target links them.
declare -A allowed=(
  [platform]="platform"
  [convert]="convert platform"
  [treescan]="treescan platform"
  [settings]="settings platform"
  [cli]="cli convert treescan settings platform"
  [app]="app convert treescan settings platform"
)
# Headers of the system beyond standard C and C++.
system_headers='(unistd|fcntl|dirent|pwd|grp|spawn|sched|langinfo|locale|wctype|signal|termios|poll|pthread|dlfcn|utime|fnmatch|glob|netdb|sys/[a-z_]+)\.h'
# Types of the system that must not show in a header that the other layers see.
system_types='struct stat\b|\b(mode_t|dev_t|ino_t|off_t|uid_t|gid_t|pid_t|ssize_t|locale_t|timespec)\b'

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

for folder in "${!allowed[@]}"; do
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [[ -e $file ]] || continue
    posix=false
    [[ $file == platform/*_posix.* ]] && posix=true
    while IFS= read -r line; do
      if [[ $line =~ ^#include\ \"([a-z]+)/([A-Za-z_]+\.h)\" ]]; then
        used=${BASH_REMATCH[1]}
        header=${BASH_REMATCH[2]}
        [[ " ${allowed[$folder]} " == *" $used "* ]] ||
          fail "$file: includes $used/$header, outside what $folder is built on"
        [[ $header == *_posix.h && $posix == false ]] &&
          fail "$file: includes $used/$header, which only the platform's *_posix files may"
      elif [[ $line =~ ^#include\ \<($system_headers)\> ]]; then
        [[ $posix == true ]] ||
          fail "$file: includes <${BASH_REMATCH[1]}>, which only platform/*_posix files may"
      fi
    done < <(grep '^#include' "$file")
  done
done

for header in platform/*.h; do
  [[ $header == *_posix.h ]] && continue
  grep -nE "$system_types" "$header" | while IFS= read -r hit; do
    echo "$header:$hit: a type of the system in a header the other layers see"
  done | grep . && failures=$((failures + 1))
done

if ((failures > 0)); then
  echo "$failures layering fault(s)"
  exit 1
fi
echo "layers kept apart"
