#pragma once

#include "convert/ConversionMode.h"

#include <functional>
#include <string>

/// Runs `prepare` and then ConvertFile(path, mode) in a child process (see TextFromChild), so that
/// limits and a changed user stay there. Returns "true" or "false" for the verdict, the message of
/// an error, or what ended the child otherwise.
std::string ConvertInChild(const std::function<void()>& prepare, const std::string& path,
                           ConversionMode mode);
