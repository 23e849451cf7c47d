#pragma once

#include <string>
#include <utility>

/// Whether `command` can be found on the PATH.
bool HasCommand(const std::string& command);

/// Runs `command` through the shell; its exit status and what it printed on both streams.
std::pair<int, std::string> RunShell(const std::string& command);

/// `text` as one word of a shell command.
std::string ShellQuoted(const std::string& text);
