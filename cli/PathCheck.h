#pragma once

#include <string>
#include <vector>

/// A path of the command line, checked to name something.
struct RunTarget {
    std::string path;
    /// True for a folder run, false for a single file.
    bool isFolder;
};

/// Checks, before anything is converted, that every path names something, and tells the folders
/// from the files. Throws UsageError for the first path that names nothing or cannot be reached
/// (too long, in a folder without access), saying which.
std::vector<RunTarget> CheckPaths(const std::vector<std::string>& paths);
