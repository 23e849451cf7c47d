#pragma once

#include <string>

/// True when `path` names a regular file (after following symbolic links), whatever its last-write
/// time: times before 1980 are common here (mtime 0 from reproducible builds), and a file skipped
/// for its time would be a failure reported as success. Folders, FIFOs, sockets, devices, dangling
/// links and missing paths are not files; nothing is opened, so nothing blocks.
bool FileExists(const std::string& path);

/// What a path that the user named leads to, links followed.
struct PathLookup {
    enum class Kind { Folder, NoFolder, Missing, Unreachable };
    Kind kind;
    /// Why the path cannot be reached (a path too long, a folder without access), for Unreachable.
    std::string reason;
};

/// Looks `path` up without opening anything, so nothing blocks.
PathLookup LookUpPath(const std::string& path);
