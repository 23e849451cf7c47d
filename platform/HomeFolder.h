#pragma once

#include <string>

/// The user's home folder: $HOME, or the password database's entry when $HOME is unset or empty.
/// Empty when neither gives one.
std::string HomeFolder();
