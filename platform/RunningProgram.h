#pragma once

#include <string>

/// The full path of the running program's file. Throws EPlatformError when it cannot be found.
std::string RunningProgramPath();
