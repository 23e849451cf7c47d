/*
 * Checks FoldCase, which decodes a name in the locale's character set and lowers its letters into
 * a wide string, CollationKey, which orders folded names as the locale collates, and UserLocale's
 * fallback to the C locale for a locale it cannot load.
 */
#include "platform/NameFolding.h"
#include "platform/UserLocale_posix.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(FoldCase, LowersLettersOfTheLocalesCharacterSet) {
    setenv("LC_ALL", "C.UTF-8", 1);
    const UserLocale locale;
    EXPECT_EQ(FoldCase("ABC.Txt", locale), L"abc.txt");
    EXPECT_EQ(FoldCase("\xC3\x89T\xC3\xA9", locale), L"\u00E9t\u00E9");
    // An undecodable byte and a cut-short sequence stand for themselves, one character each.
    EXPECT_EQ(FoldCase("A\xFF"
                       "B\xC3",
                       locale),
              std::wstring({L'a', 0xDCFF, L'b', 0xDCC3}));
}

TEST(FoldCase, InTheCLocaleOnlyAsciiLettersFold) {
    setenv("LC_ALL", "C", 1);
    const UserLocale locale;
    // In C each byte of É is undecodable and becomes 0xDC00 plus the byte, so 0xC3 gives 0xDCC3
    // and 0x89 gives 0xDC89.
    EXPECT_EQ(FoldCase("A\xC3\x89", locale), std::wstring({L'a', 0xDCC3, 0xDC89}));
}

TEST(CollationKey, OrdersAsTheLocaleCollates) {
    setenv("LC_ALL", "C.UTF-8", 1);
    const UserLocale locale;
    const auto key = [&](const char* name) { return CollationKey(FoldCase(name, locale), locale); };
    EXPECT_LT(key("a"), key("b"));
    EXPECT_LT(key("a"), key("ab"));
    EXPECT_LT(key("z"), key("\xC3\xA9"));
    EXPECT_EQ(key("A.TXT"), key("a.txt"));
}

TEST(UserLocale, UnknownLocaleFallsBackToC) {
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    const UserLocale locale;
    ASSERT_NE(LocaleOf(locale), locale_t{});
    // The fallback is the C locale, so UTF-8 bytes stay undecoded as in the test above.
    EXPECT_EQ(FoldCase("\xC3\x89", locale), std::wstring({0xDCC3, 0xDC89}));
}

} // namespace
