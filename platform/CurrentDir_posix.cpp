#include "platform/CurrentDir.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>

std::string GetCurrentDir() {
    const std::unique_ptr<char, decltype(&std::free)> path(getcwd(nullptr, 0), &std::free);
    // Linux reports a folder outside the process's root as "(unreachable)/...": not a usable path.
    if (!path || path.get()[0] != '/')
        return ".";
    return path.get();
}
