/*
 * Checks that FileExists is true only for regular files, reached directly or through a link,
 * whatever their modification time, and that IsReadOnly reads a mode as read-only when no write
 * bit is set. Each existence case builds its entry in its own TempDir through a make function that
 * returns the path to test.
 */
#include "platform/FileExists.h"
#include "platform/FileStatus_posix.h"

#include "TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

namespace {

void SetModificationTime(const std::string& path, std::time_t time) {
    // utime sets both the access and the modification time to the given value.
    const utimbuf times{time, time};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

std::time_t LocalTime(int year, int month, int day) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    // -1 lets mktime decide whether summer time applies on that day.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

struct ExistenceCase {
    const char* name;
    std::function<std::string(const TempDir&)> make;
    bool exists;
};

// Folders, a dangling link, a FIFO, a device, a socket and an empty path do not count; times of 0,
// late 1979 and 2108 check that the date plays no part.
const ExistenceCase existenceCases[] = {
    {"regular file",
     [](const TempDir& dir) {
         WriteFile(dir / "a.txt", "x");
         return dir / "a.txt";
     },
     true},
    {"empty path", [](const TempDir&) { return std::string(); }, false},
    {"missing", [](const TempDir& dir) { return dir / "none.txt"; }, false},
    {"folder", [](const TempDir& dir) { return dir.Path(); }, false},
    {"link to file",
     [](const TempDir& dir) {
         WriteFile(dir / "a.txt", "x");
         symlink("a.txt", (dir / "l.txt").c_str());
         return dir / "l.txt";
     },
     true},
    {"dangling link",
     [](const TempDir& dir) {
         symlink("gone.txt", (dir / "l.txt").c_str());
         return dir / "l.txt";
     },
     false},
    {"fifo",
     [](const TempDir& dir) {
         mkfifo((dir / "f.txt").c_str(), 0644);
         return dir / "f.txt";
     },
     false},
    {"device", [](const TempDir&) { return std::string("/dev/null"); }, false},
    {"socket",
     [](const TempDir& dir) {
         MakeSocket(dir / "s.txt");
         return dir / "s.txt";
     },
     false},
    {"written at time 0, as reproducible builds leave files",
     [](const TempDir& dir) {
         WriteFile(dir / "old.txt", "x");
         SetModificationTime(dir / "old.txt", 0);
         return dir / "old.txt";
     },
     true},
    {"written in 1979",
     [](const TempDir& dir) {
         WriteFile(dir / "old.txt", "x");
         SetModificationTime(dir / "old.txt", LocalTime(1979, 12, 31));
         return dir / "old.txt";
     },
     true},
    {"written in 2108",
     [](const TempDir& dir) {
         WriteFile(dir / "new.txt", "x");
         SetModificationTime(dir / "new.txt", LocalTime(2108, 1, 1));
         return dir / "new.txt";
     },
     true},
};

TEST(FileExists, AcceptsRegularFilesOfAnyTime) {
    for (const auto& testCase : existenceCases) {
        SCOPED_TRACE(testCase.name);
        // A new TempDir per case lets several cases reuse the same file names.
        TempDir dir;
        EXPECT_EQ(FileExists(testCase.make(dir)), testCase.exists);
    }
}

TEST(IsReadOnly, MeansNoWriteBitForAnyone) {
    struct stat status {};
    // Mode 0 counts too, having no write bit at all; a single write bit for owner, group or
    // others, as in 0200, 0020 or 0002, is enough to make a file writable.
    for (const mode_t mode : {0444, 0400, 0555, 0}) {
        status.st_mode = S_IFREG | mode;
        EXPECT_TRUE(IsReadOnly(status)) << std::oct << mode;
    }
    for (const mode_t mode : {0644, 0200, 0020, 0002}) {
        status.st_mode = S_IFREG | mode;
        EXPECT_FALSE(IsReadOnly(status)) << std::oct << mode;
    }
}

} // namespace
