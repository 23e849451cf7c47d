#pragma once

#include <optional>
#include <string>

/// `argument` as one argument of an `Exec` value in a desktop entry: between double quotes, with
/// the characters that the quoting reserves escaped, then with the escapes of a string value and
/// "%" doubled, so that a launcher hands the program exactly `argument`. None when a desktop entry
/// cannot carry it: text that is not valid UTF-8, or holds a control character.
std::optional<std::string> DesktopExecArgument(const std::string& argument);
