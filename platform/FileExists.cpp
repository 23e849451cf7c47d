#include "platform/FileExists.h"

#include "platform/DosDateTime.h"

bool FileExists(const std::string& path) {
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    return ToDosDateTime(status.st_mtime).has_value();
}
