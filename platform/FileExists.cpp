/*
 * Tests with stat, links followed, whether a non-empty path names a regular file.
 */
#include "platform/FileExists.h"

bool FileExists(const std::string& path) {
    struct stat status {};
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}
