#pragma once

#include <string>
#include <vector>

/// Checks, before anything is converted, that every path can be run on. Throws UsageError for the
/// first path that names nothing, or that names a folder (folder runs are not available yet).
void CheckPaths(const std::vector<std::string>& paths);
