/*
 * Reads a path's status, links followed, and takes its identity from it; a failed stat gives none.
 */
#include "platform/FileIdentity.h"

#include "platform/FileStatus_posix.h"

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return IdentityOf(status);
}
