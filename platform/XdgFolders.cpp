#include "platform/XdgFolders.h"

#include "platform/HomeFolder.h"

#include <algorithm>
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

std::vector<std::string> XdgDataDirs() {
    const char* value = std::getenv("XDG_DATA_DIRS");
    if (!value || !*value)
        return {"/usr/local/share", "/usr/share"};
    std::vector<std::string> folders;
    const std::string list = value;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        const std::string folder = list.substr(start, colon - start);
        // Relative entries are invalid, as in BaseFolder.
        if (folder.starts_with('/'))
            folders.push_back(folder);
        start = colon + 1;
    }
    return folders;
}
