/*
 * Checks the message texts of the platform error types, the path each carries apart from its
 * message, and how ErrorReportText ends a message for display.
 */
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

// The window shows the messages alone; a front end that goes on after a failure names the file.
TEST(PlatformError, CarriesThePathItHappenedOnBesideTheMessage) {
    const struct {
        EPlatformError error;
        const char* message;
    } cases[] = {
        {EFOpenError("a/b.txt"), "Cannot open file a/b.txt"},
        {EFCreateError("a/b.txt"), "Cannot create file a/b.txt"},
        {EReadError("a/b.txt"), "Stream read error"},
        {EWriteError("a/b.txt"), "Stream write error"},
        {EOutOfMemory("a/b.txt"), "Out of memory while expanding memory stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_STREQ(c.error.what(), c.message);
        EXPECT_EQ(c.error.Path(), "a/b.txt");
    }
    // A registry error made from a message alone carries an empty path.
    EXPECT_EQ(ERegistryException("Failed to set data for 'Extensions'").Path(), "");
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
    // A full stop is added only when the last byte sorts after '.' (0x2E): '/' at 0x2F gets one,
    // while '-' at 0x2D, the quote at 0x27 and '.' itself do not; an empty message stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorReportText(c.message), c.shown) << c.message;
}

} // namespace
