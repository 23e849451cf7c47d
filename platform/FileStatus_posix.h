#pragma once

// What the POSIX sources of the platform layer read off a file's status; the rest of the program
// sees only what they make of it.

#include "platform/FileIdentity.h"

#include <sys/stat.h>

inline FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

/// The read-only attribute of a file: nobody is granted write permission. Such a file is refused
/// for rewriting even to root, as an administrator is refused a read-only file.
inline bool IsReadOnly(const struct stat& status) {
    return (status.st_mode & 0222) == 0;
}
