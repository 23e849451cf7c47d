/*
 * Checks that DesktopExecArgument wraps a path in double quotes for a desktop entry's Exec line,
 * or gives no value when the path is not valid UTF-8 or holds a control character.
 */
#include "platform/DesktopExec.h"

#include <gtest/gtest.h>

namespace {

struct ExecCase {
    const char* name;
    std::string argument;
    std::optional<std::string> expected;
};

TEST(DesktopExecArgument, QuotesEscapesOrRefuses) {
    // A quote, dollar, backtick or backslash gets a backslash, and every backslash is then doubled
    // again, so /a"b comes out as "/a\\"b"; a percent sign is doubled. Overlong forms, surrogates,
    // code points past U+10FFFF, cut-short sequences, tab, newline, DEL and C1 controls all give
    // no value.
    const ExecCase cases[] = {
        {"plain", "/usr/bin/eolvert", R"("/usr/bin/eolvert")"},
        {"blank", "/opt/my tools/eolvert", R"("/opt/my tools/eolvert")"},
        {"double quote", R"(/a"b)", R"("/a\\"b")"},
        {"dollar", "/a$b", R"("/a\\$b")"},
        {"backtick", "/a`b", R"("/a\\`b")"},
        {"backslash", R"(/a\b)", R"("/a\\\\b")"},
        {"percent", "/100%/x", R"("/100%%/x")"},
        {"shell characters needing no escape", "/a;b&c|d'e", R"("/a;b&c|d'e")"},
        {"utf-8", "/opt/\xc3\xa9t\xc3\xa9/\xf0\x9f\x98\x80",
         "\"/opt/\xc3\xa9t\xc3\xa9/\xf0\x9f\x98\x80\""},
        {"invalid byte", "/opt/\xff/eolvert", std::nullopt},
        {"latin-1 byte", "/opt/\xe9t\xe9", std::nullopt},
        {"truncated sequence", "/opt/\xe2\x82", std::nullopt},
        {"overlong slash", "/opt\xc0\xaf", std::nullopt},
        {"surrogate", "/opt/\xed\xa0\x80", std::nullopt},
        {"past unicode", "/opt/\xf4\x90\x80\x80", std::nullopt},
        {"newline", "/opt/a\nb", std::nullopt},
        {"tab", "/opt/a\tb", std::nullopt},
        {"delete", "/opt/a\x7f", std::nullopt},
        {"c1 control", "/opt/a\xc2\x85", std::nullopt},
    };
    for (const ExecCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopExecArgument(c.argument), c.expected);
    }
}

} // namespace
