// The mask's patterns and the wildcard matching, against plain models of their rules: the folder
// scanner, given the mask, must make the patterns the rules make and report a file exactly when
// one of them matches its name; and the matcher must agree with a table-filling matcher on any
// pattern.
//
// The input: the mask, a line feed, then the name of the one file in the scanned folder (a "/" or
// zero byte in it becomes "_").

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "FuzzWorkFolder.h"
#include "platform/NameFolding.h"
#include "platform/Wildcard.h"
#include "treescan/TreeScan.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The patterns of `mask` by the rules read one character position at a time: "*." starts a
// pattern that runs to the next separator, less the blanks and tabs that end it; a star without a
// dot is passed over with the character after it, any other character is passed over.
std::set<std::string> PatternsByTheRules(std::string_view mask) {
    std::set<std::string> patterns;
    std::size_t at = 0;
    while (at < mask.size()) {
        if (mask.substr(at, 2) == "*.") {
            std::size_t end = at + 2;
            while (end < mask.size() && mask[end] != ',' && mask[end] != ';' && mask[end] != '|')
                ++end;
            std::string pattern = "*." + std::string(mask.substr(at + 2, end - at - 2));
            while (pattern.back() == ' ' || pattern.back() == '\t')
                pattern.pop_back();
            patterns.insert(pattern);
            at = end + 1;
        } else {
            at += mask[at] == '*' ? 2 : 1;
        }
    }
    return patterns;
}

// Whether `pattern` matches all of `name`, "*" any run and "?" one character, by filling the
// table of which pattern prefix matches which name prefix.
bool MatchesByTable(std::wstring_view pattern, std::wstring_view name) {
    std::vector<char> row(name.size() + 1, 0);
    row[0] = 1;
    for (const wchar_t p : pattern) {
        std::vector<char> next(name.size() + 1, 0);
        if (p == L'*') {
            char reached = 0;
            for (std::size_t j = 0; j <= name.size(); ++j)
                next[j] = reached = reached || row[j];
        } else {
            for (std::size_t j = 1; j <= name.size(); ++j)
                next[j] = row[j - 1] && (p == L'?' || p == name[j - 1]);
        }
        row = std::move(next);
    }
    return row[name.size()];
}

// The listing's two forms of their own on top of plain matching.
bool ListingMatches(std::wstring_view pattern, std::wstring_view name) {
    if (pattern == L"*.*")
        return true;
    if (pattern.ends_with(L"*."))
        return name.find(L'.') == std::wstring_view::npos &&
               MatchesByTable(pattern.substr(0, pattern.size() - 1), name);
    return MatchesByTable(pattern, name);
}

std::string FileNameFrom(std::string_view text) {
    std::string name(text.substr(0, 255));
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\0', '_');
    if (name.empty() || name == "." || name == "..")
        name += "x";
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool environmentSet = [] {
        setenv("LC_ALL", "C.UTF-8", 1);
        return true;
    }();
    (void)environmentSet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineFeed = input.find('\n');
    if (lineFeed == std::string_view::npos)
        return 0;
    const std::string mask(input.substr(0, lineFeed));
    const std::string name = FileNameFrom(input.substr(lineFeed + 1));
    const UserLocale locale;
    const std::wstring foldedName = FoldCase(name, locale);

    FuzzCheck(WildcardMatch(FoldCase(mask, locale), foldedName) ==
                  ListingMatches(FoldCase(mask, locale), foldedName),
              "the matcher differs from the table on the mask taken as a pattern");

    const std::string path = (FuzzWorkFolder() / name).string();
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    FuzzCheck(file >= 0, "cannot create the file");
    close(file);
    TTreeScanner scanner;
    scanner.FileMask = mask;
    scanner.InitialDirectory = FuzzWorkFolder().string();
    scanner.Recursive = false;
    bool reported = false;
    scanner.OnFileFound = [&](TTreeScanner& sender) {
        FuzzCheck(sender.FileFound() == path, "another file than the one there was reported");
        reported = true;
    };
    scanner.Search();
    unlink(path.c_str());

    const std::set<std::string> expected = PatternsByTheRules(mask);
    const auto& patterns = scanner.Patterns();
    FuzzCheck(std::set<std::string>(patterns.begin(), patterns.end()) == expected &&
                  patterns.size() == expected.size(),
              "the patterns differ from the rules' (or one is listed twice)");
    bool anyMatches = false;
    for (const std::string& pattern : patterns) {
        const bool matches = ListingMatches(FoldCase(pattern, locale), foldedName);
        FuzzCheck(WildcardMatch(FoldCase(pattern, locale), foldedName) == matches,
                  "the matcher differs from the table on a pattern of the mask");
        anyMatches = anyMatches || matches;
    }
    FuzzCheck(reported == anyMatches, "the file was reported though no pattern matches, or not "
                                      "reported though one does");
    return 0;
}
