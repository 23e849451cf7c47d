#pragma once

#include <string>

/// Runs git with `arguments` (shell words) in `repository`, with a configuration of its own, so
/// that neither the user's nor the owner of the folder matters; fails the test when git fails.
/// Returns what git printed.
std::string Git(const std::string& repository, const std::string& arguments);

/// Sets, in the process, the environment under which a git started by it reads no configuration
/// but the repository's own and finds no repository above `ceiling`.
void IsolateGit(const std::string& ceiling);
