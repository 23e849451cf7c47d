/*
 * Keeps the command line in one function-local static vector, which SetCommandLine replaces and
 * ParamStr reads by index.
 */
#include "app/CommandLine.h"

namespace {

std::vector<std::string>& Arguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

} // namespace

void SetCommandLine(std::vector<std::string> arguments) {
    Arguments() = std::move(arguments);
}

std::string ParamStr(std::size_t index) {
    return index < Arguments().size() ? Arguments()[index] : std::string();
}
