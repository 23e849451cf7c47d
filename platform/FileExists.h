#pragma once

#include <string>
#include <sys/stat.h>

/// True when `path` names a regular file (after following symbolic links) whose last-write time,
/// in local time, fits the packed DOS date-time form (years 1980..2107). Folders, FIFOs, sockets,
/// devices, dangling links and missing paths are not files; nothing is opened, so nothing blocks.
bool FileExists(const std::string& path);

/// The read-only attribute of a file: nobody is granted write permission. Such a file is refused
/// for rewriting even to root, as an administrator is refused a read-only file.
inline bool IsReadOnly(const struct stat& status) {
    return (status.st_mode & 0222) == 0;
}
