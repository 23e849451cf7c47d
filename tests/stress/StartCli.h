#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

/// Starts `cli` with `arguments`, its stdout thrown away and, when `errors` is given, its stderr
/// written to the file `errors` names. Returns the child's process id, -1 (with errno set) when it
/// cannot be started.
pid_t StartCli(const std::string& cli, const std::vector<std::string>& arguments,
               const char* errors = nullptr);
