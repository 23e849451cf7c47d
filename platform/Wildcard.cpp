#include "platform/Wildcard.h"

namespace {

// Greedy matching with one backtrack point: a later star supersedes an earlier one, so the walk
// stays linear in practice and never recurses.
bool GlobMatch(std::wstring_view pattern, std::wstring_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::wstring_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        // A star is tested first: a name may hold a star too, which the pattern's star must not
        // take as its literal match.
        if (p < pattern.size() && pattern[p] == L'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starAt != std::wstring_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool WildcardMatch(std::wstring_view pattern, std::wstring_view name) {
    if (pattern == L"*.*")
        return true;
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L"*.") {
        if (name.find(L'.') != std::wstring_view::npos)
            return false;
        pattern.remove_suffix(1);
    }
    return GlobMatch(pattern, name);
}
