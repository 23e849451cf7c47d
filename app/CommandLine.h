#pragma once

#include <string>
#include <vector>

/// Remembers the program's command line: the program first, then its arguments as the bytes the
/// shell passed (with the options that Qt took for itself already removed).
void SetCommandLine(std::vector<std::string> arguments);

/// Argument `index` of the command line, 0 being the program; empty when there is no such
/// argument.
std::string ParamStr(std::size_t index);
