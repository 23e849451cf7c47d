/*
 * Checks that MinimizeName shortens a path to fit a width in pixels by putting "..." in place of
 * leading folders, one more at a time, and then dropping even that, leaving just the file name
 * when nothing else fits.
 */
#include "app/PathShortening.h"

#include "app/FormStyle.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

struct ShorteningCase {
    const char* path;
    int roomInCharacters;
    const char* shown;
};

// The font is monospaced, so room is counted in characters.
const ShorteningCase shorteningCases[] = {
    {"/home/user/docs/file.txt", 24, "/home/user/docs/file.txt"},
    {"/home/user/docs/file.txt", 23, "/.../user/docs/file.txt"},
    {"/home/user/docs/file.txt", 20, "/.../docs/file.txt"},
    {"/home/user/docs/file.txt", 17, "/.../file.txt"},
    {"/home/user/docs/file.txt", 12, ".../file.txt"},
    {"/home/user/docs/file.txt", 11, "file.txt"},
    {"/home/user/docs/file.txt", 3, "file.txt"},
    {"/file.txt", 8, "file.txt"},
    {"a/b/c.txt", 9, "a/b/c.txt"},
    {"a/b/c.txt", 8, "c.txt"},
    {"/home/user", 9, "/.../user"},
    {"", 0, ""},
};

TEST(PathShortening, DropsLeadingFoldersUntilThePathFits) {
    const QFontMetrics metrics(FormStyle::CourierNew(11));
    for (const ShorteningCase& c : shorteningCases) {
        SCOPED_TRACE(std::string(c.path) + " in " + std::to_string(c.roomInCharacters));
        // Turns room in characters into pixels by measuring that many 'x' in the monospaced font.
        // For example, 23 characters is exactly the width of "/.../user/docs/file.txt", whose 23
        // characters fit, while the whole path's 24 do not.
        const int room = metrics.horizontalAdvance(QString(c.roomInCharacters, 'x'));
        EXPECT_EQ(MinimizeName(c.path, metrics, room).toStdString(), c.shown);
    }
}

} // namespace
