#pragma once

#include "platform/UserLocale.h"

#include <string>
#include <string_view>

/// `name` decoded in the locale's character set and folded to lower case, one wide character per
/// character. A byte that does not decode (a name that is not valid in the locale's character set)
/// becomes a character of its own, U+DC00 plus the byte, so every name folds and no byte is lost.
std::wstring FoldCase(std::string_view name, const UserLocale& locale);

/// The key under which a folded name collates in `locale`: two keys compare with std::wstring's
/// ordering as the locale's collation orders the names (byte order in the C locale).
std::wstring CollationKey(const std::wstring& folded, const UserLocale& locale);
