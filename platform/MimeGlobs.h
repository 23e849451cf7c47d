#pragma once

#include <string>
#include <unordered_map>
#include <vector>

/// The MIME types that the shared-mime-info glob lists give to file-name extensions: the
/// counterpart of looking an extension's file type up in the registry. Reads "mime/globs2" in
/// each of the XdgDataDirs() and then in XdgDataHome(): the user's list takes precedence over the
/// system's, an earlier system folder over a later one, and a list's "__NOGLOBS__" lines drop the
/// globs of their MIME type that lists of lower precedence give. A missing or unreadable list adds
/// nothing, a malformed line is skipped.
class MimeGlobs {
public:
    MimeGlobs();

    /// The MIME type of files whose names end in `extension`, given as a dot and the extension
    /// (".htm"), the form that a mask's entries take. Letter case is ignored. Of the globs that are
    /// "*" followed by the extension, the highest weight wins; at equal weight, one in the
    /// extension's own letter case, then one from the list of higher precedence, then the earlier
    /// line. Empty when no glob names the extension, and for an entry that does not begin with a
    /// dot or is a lone dot.
    std::string MimeTypeOfExtension(const std::string& extension) const;

private:
    struct Glob {
        int weight;
        std::string pattern;
        std::string mimeType;
        int precedence;
        int line;
    };

    void Load(const std::string& path, int precedence);
    void DropGlobsBelow(const std::string& mimeType, int precedence);

    /// Globs of the form "*" + literal suffix, by their suffix in lower case.
    std::unordered_map<std::string, std::vector<Glob>> globsBySuffix;
};
