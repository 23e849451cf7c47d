/*
 * Builds a table of suffix glob patterns from the globs2 files of the XDG data folders and answers
 * which MIME type a file extension maps to. Folders are loaded in rising precedence, the user's
 * data home last; only `*suffix` patterns are kept, keyed by lowercased suffix, and a __NOGLOBS__
 * line drops the globs of its type loaded before it.
 */
#include "platform/MimeGlobs.h"

#include "platform/XdgFolders.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <tuple>

namespace {

// Only ASCII letters are folded, so the result does not depend on the locale.
std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = line.find(':', start);
        // With no colon left, substr takes the rest of the line, so `50:text/plain:*.txt` gives
        // three fields.
        fields.push_back(line.substr(start, colon - start));
        if (colon == std::string::npos)
            return fields;
        start = colon + 1;
    }
}

} // namespace

MimeGlobs::MimeGlobs() {
    // From the lowest precedence up, so that each list's __NOGLOBS__ lines find what they drop.
    std::vector<std::string> folders = XdgDataDirs();
    std::ranges::reverse(folders);
    const std::string dataHome = XdgDataHome();
    if (!dataHome.empty())
        folders.push_back(dataHome);
    for (std::size_t precedence = 0; precedence < folders.size(); ++precedence)
        Load(folders[precedence] + "/mime/globs2", static_cast<int>(precedence));
}

void MimeGlobs::Load(const std::string& path, int precedence) {
    std::ifstream in(path);
    std::string line;
    // number counts every line read, comments and blanks included, and is used only to order globs
    // within ties.
    for (int number = 0; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        // weight:mimetype:glob[:flags...]
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.size() < 3 || fields[1].empty() || fields[2].empty())
            continue;
        int weight = 0;
        const std::string& weightText = fields[0];
        const auto [end, error] =
            std::from_chars(weightText.data(), weightText.data() + weightText.size(), weight);
        if (error != std::errc() || end != weightText.data() + weightText.size())
            continue;
        const std::string& pattern = fields[2];
        if (pattern == "__NOGLOBS__") {
            DropGlobsBelow(fields[1], precedence);
            continue;
        }
        // `*.txt` is kept; `README`, `*.tar.*` and `*.[ch]` are skipped, since only a plain suffix
        // can be looked up.
        if (pattern[0] != '*' || pattern.find_first_of("*?[", 1) != std::string::npos)
            continue;
        globsBySuffix[LowerCase(pattern.substr(1))].push_back(
            {weight, pattern, fields[1], precedence, number});
    }
}

void MimeGlobs::DropGlobsBelow(const std::string& mimeType, int precedence) {
    for (auto& [suffix, globs] : globsBySuffix)
        std::erase_if(globs, [&](const Glob& glob) {
            return glob.mimeType == mimeType && glob.precedence < precedence;
        });
}

std::string MimeGlobs::MimeTypeOfExtension(const std::string& extension) const {
    if (extension.size() < 2 || extension[0] != '.')
        return {};
    const auto found = globsBySuffix.find(LowerCase(extension));
    if (found == globsBySuffix.end() || found->second.empty())
        return {};
    const std::string exactPattern = "*" + extension;
    // The highest weight wins, then a pattern of the extension's exact case, then higher
    // precedence, then the earlier line: for `.C` at equal weight `*.C` beats `*.c`.
    const auto rank = [&](const Glob& glob) {
        return std::make_tuple(glob.weight, glob.pattern == exactPattern, glob.precedence,
                               -glob.line);
    };
    return std::ranges::max(found->second, {}, rank).mimeType;
}
