#include "platform/XdgDataHome.h"

#include "platform/HomeFolder.h"

#include <cstdlib>

std::string XdgDataHome() {
    // A relative value is invalid by the base-directory rules and is ignored like an unset one.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return dataHome;
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.local/share";
}
