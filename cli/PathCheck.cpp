#include "cli/PathCheck.h"

#include "cli/CommandLine.h"

#include <sys/stat.h>

void CheckPaths(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0)
            throw UsageError(path + ": no such file or folder");
        if (S_ISDIR(status.st_mode))
            throw UsageError(path + ": is a folder; only files can be converted");
    }
}
