#include "platform/XdgFolders.h"

#include "platform/HomeFolder.h"

#include <cstdlib>

namespace {

std::string BaseFolder(const char* variable, const char* underHome) {
    // A relative value is invalid by the base-directory rules and is ignored like an unset one.
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + underHome;
}

} // namespace

std::string XdgDataHome() {
    return BaseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string XdgConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", "/.config");
}
