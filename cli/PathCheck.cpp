#include "cli/PathCheck.h"

#include "cli/CommandLine.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

std::vector<RunTarget> CheckPaths(const std::vector<std::string>& paths) {
    std::vector<RunTarget> targets;
    for (const std::string& path : paths) {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) {
            // Only a missing entry is named as such: one that is there but out of reach (a path
            // too long, a folder without access) says why.
            throw UsageError(path + (errno == ENOENT ? ": no such file or folder"
                                                     : ": cannot be reached: " +
                                                           std::string(std::strerror(errno))));
        }
        targets.push_back({path, S_ISDIR(status.st_mode)});
    }
    return targets;
}
