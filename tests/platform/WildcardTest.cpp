#include "platform/Wildcard.h"

#include "platform/NameFolding.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(WildcardMatch, FollowsTheListingRules) {
    setenv("LC_ALL", "C.UTF-8", 1);
    const UserLocale locale;
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.txt", "a.txt", true},
        {"*.txt", "A.TXT", true},
        {"*.txt", ".txt", true},
        {"*.txt", "a.txt.bak", false},
        {"*.txt", "a.txtx", false},
        {"*.txt", "atxt", false},
        {"*.txt", "a.b.txt", true},
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"*.*", ".profile", true},
        {"*.", "README", true},
        {"*.", "a.txt", false},
        {"*.", "a.", false},
        {"*.t?t", "a.txt", true},
        {"*.t?t", "a.tt", false},
        {"*.?", "x.\xC3\xA9", true}, // one character of two bytes
        {"*.?", "x.ee", false},
        {"*.\xC3\xA9", "X.\xC3\x89", true}, // case folds beyond ASCII
        {"*.t*t", "a.text", true},
        {"*.t*t", "a.texts", false},
        {"*.a*b*c", "x.aXbXbXc", true},
        {"*.a*b*c", "x.aXbXbX", false},
        {"*.txt *.doc", "a.txt *.doc", true},
        {"*.txt *.doc", "a.txt", false},
        // A star in the name is a character like any other: a star of the pattern still stands
        // for a run there, not only for the star itself.
        {"*.txt *.doc", "a.txt *x.doc", true},
        {"*.a*c", "x.a*bc", true},
        {"*.\xFF", "a.\xFF", true}, // bytes that are no UTF-8 still match themselves
        {"*.\xFF", "a.\xFE", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.pattern) + " ~ " + testCase.name);
        EXPECT_EQ(
            WildcardMatch(FoldCase(testCase.pattern, locale), FoldCase(testCase.name, locale)),
            testCase.matches);
    }
}

TEST(WildcardMatch, ManyStarsStayFast) {
    // Backtracking that recursed per star would take exponential time here.
    const std::wstring name(2000, L'a');
    EXPECT_FALSE(WildcardMatch(L"*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
}

} // namespace
