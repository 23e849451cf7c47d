#include "cli/PathCheck.h"

#include "cli/CommandLine.h"

#include <sys/stat.h>

std::vector<RunTarget> CheckPaths(const std::vector<std::string>& paths) {
    std::vector<RunTarget> targets;
    for (const std::string& path : paths) {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0)
            throw UsageError(path + ": no such file or folder");
        targets.push_back({path, S_ISDIR(status.st_mode)});
    }
    return targets;
}
