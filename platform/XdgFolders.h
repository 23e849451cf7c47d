#pragma once

#include <string>
#include <vector>

/// The user's data folder of the XDG base directories: $XDG_DATA_HOME when it holds an absolute
/// path, else the home folder ($HOME, or the password database's entry when $HOME is unset or
/// empty) followed by "/.local/share". Empty when no home folder can be found. Nothing is created.
std::string XdgDataHome();

/// The user's configuration folder, found as XdgDataHome is: $XDG_CONFIG_HOME when it holds an
/// absolute path, else the home folder followed by "/.config". Empty when no home folder can be
/// found. Nothing is created.
std::string XdgConfigHome();

/// The system's data folders of the XDG base directories, the one that takes precedence first:
/// the absolute paths in $XDG_DATA_DIRS (separated by ":"), or "/usr/local/share" and "/usr/share"
/// when it is unset or empty.
std::vector<std::string> XdgDataDirs();
