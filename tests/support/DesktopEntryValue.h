#pragma once

#include <string>

/// The value of the first line of a desktop entry's `content` that begins with `key` + "=", or
/// "(absent)".
inline std::string DesktopEntryValue(const std::string& content, const std::string& key) {
    const std::string prefix = "\n" + key + "=";
    const std::size_t at = ("\n" + content).find(prefix);
    if (at == std::string::npos)
        return "(absent)";
    const std::size_t start = at + prefix.size() - 1;
    return content.substr(start, content.find('\n', start) - start);
}
