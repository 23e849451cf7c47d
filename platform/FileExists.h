#pragma once

#include <string>
#include <sys/stat.h>

/// True when `path` names a regular file (after following symbolic links), whatever its last-write
/// time: times before 1980 are common here (mtime 0 from reproducible builds), and a file skipped
/// for its time would be a failure reported as success. Folders, FIFOs, sockets, devices, dangling
/// links and missing paths are not files; nothing is opened, so nothing blocks.
bool FileExists(const std::string& path);

/// The read-only attribute of a file: nobody is granted write permission. Such a file is refused
/// for rewriting even to root, as an administrator is refused a read-only file.
inline bool IsReadOnly(const struct stat& status) {
    return (status.st_mode & 0222) == 0;
}
