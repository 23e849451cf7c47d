#include "cli/PathCheck.h"

#include "cli/CommandLine.h"
#include "platform/FileExists.h"

std::vector<RunTarget> CheckPaths(const std::vector<std::string>& paths) {
    std::vector<RunTarget> targets;
    for (const std::string& path : paths) {
        const PathLookup lookup = LookUpPath(path);
        // Only a missing entry is named as such: one that is there but out of reach (a path too
        // long, a folder without access) says why.
        if (lookup.kind == PathLookup::Kind::Missing)
            throw UsageError(path + ": no such file or folder");
        if (lookup.kind == PathLookup::Kind::Unreachable)
            throw UsageError(path + ": cannot be reached: " + lookup.reason);
        targets.push_back({path, lookup.kind == PathLookup::Kind::Folder});
    }
    return targets;
}
