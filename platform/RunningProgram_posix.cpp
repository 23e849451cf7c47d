/*
 * Finds the program's file by reading the /proc/self/exe link, which points at the running
 * executable.
 */
#include "platform/RunningProgram.h"

#include "platform/PlatformError.h"

#include <filesystem>

std::string RunningProgramPath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw EPlatformError("Cannot find the program's own file: " + error.message());
    return path.string();
}
