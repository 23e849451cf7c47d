#include "platform/PlatformError.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformError, MessagesNameThePath) {
    EXPECT_STREQ(EFOpenError("/a/b.txt").what(), "Cannot open file /a/b.txt");
    EXPECT_STREQ(EFCreateError("/a/b.txt").what(), "Cannot create file /a/b.txt");
    EXPECT_STREQ(EReadError().what(), "Stream read error");
    EXPECT_STREQ(EWriteError().what(), "Stream write error");
    EXPECT_STREQ(EOutOfMemory().what(), "Out of memory while expanding memory stream");
}

TEST(ErrorReportText, AppendsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Stream read error", "Stream read error."},
        {"Cannot open file /a/b.txt", "Cannot open file /a/b.txt."},
        {"Done.", "Done."},
        {"Path /a/b-", "Path /a/b-"},
        {"Path /a/", "Path /a/."},
        {"Invalid data type for 'Extensions'", "Invalid data type for 'Extensions'"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorReportText(c.message), c.shown) << c.message;
}

} // namespace
