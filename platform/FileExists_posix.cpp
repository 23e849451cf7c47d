/*
 * Looks paths up with stat, links followed, and sorts the outcome into kinds without opening
 * anything.
 */
#include "platform/FileExists.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

bool FileExists(const std::string& path) {
    struct stat status {};
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

PathLookup LookUpPath(const std::string& path) {
    struct stat status {};
    // Any existing path that is not a folder, such as a file or a device, gives NoFolder.
    if (stat(path.c_str(), &status) == 0)
        return {S_ISDIR(status.st_mode) ? PathLookup::Kind::Folder : PathLookup::Kind::NoFolder, {}};
    if (errno == ENOENT)
        return {PathLookup::Kind::Missing, {}};
    // Any other errno, such as ENAMETOOLONG or EACCES, gives Unreachable with the system's text.
    return {PathLookup::Kind::Unreachable, std::strerror(errno)};
}
