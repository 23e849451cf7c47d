#pragma once

#include <string_view>

/// Whether `name` matches the wildcard `pattern`, both folded by FoldCase (so letter case is
/// ignored): "*" stands for any run of characters, "?" for exactly one. Two forms keep their
/// meaning from the file listings the masks were written for: "*.*" matches every name, dot or
/// not, and a pattern ending in "*." matches only names without a dot (the rest of the pattern
/// before that final "." must match them).
bool WildcardMatch(std::wstring_view pattern, std::wstring_view name);
