/*
 * Tests WriteWholeFile, which replaces the content of a file. The cases check that the old file's
 * permissions are kept, that a write through a symbolic link changes its target and keeps the
 * link, and that a new file gets the mode the umask leaves. They also check that a file that
 * cannot be replaced, or a write that fails part way, leaves the old file whole with no other
 * entry beside it. ErrorOf turns the thrown EPlatformError into its message so cases can compare
 * text, and OnlyEntryOfItsFolder checks that nothing else was left in the folder.
 */
#include "platform/ReplaceFile.h"

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/PlatformError.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

unsigned PermissionsOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type
    // bits, so a regular file with mode 0640 compares as 0640.
    return status.st_mode & 07777;
}

std::string ErrorOf(const std::string& path, const std::string& content) {
    try {
        WriteWholeFile(path, content);
    } catch (const EPlatformError& error) {
        return error.what();
    }
    // An empty string stands for success, so a case that expects a message fails when the write
    // goes through.
    return "";
}

bool OnlyEntryOfItsFolder(const std::string& path) {
    const auto folder = std::filesystem::path(path).parent_path();
    // A count of 1 means the target is alone in its folder, so any file left beside it makes this
    // false.
    return std::distance(std::filesystem::directory_iterator(folder),
                         std::filesystem::directory_iterator()) == 1;
}

TEST(WriteWholeFile, ReplacesTheFileKeepingItsPermissionsAndLinks) {
    TempDir dir;
    const std::string old = dir / "old.txt";
    WriteFile(old, "old content that is longer\n");
    chmod(old.c_str(), 0640);
    WriteWholeFile(old, "new\n");
    EXPECT_EQ(ReadFile(old), "new\n");
    EXPECT_EQ(PermissionsOf(old), 0640u);

    const std::string link = dir / "link.txt";
    std::filesystem::create_symlink("old.txt", link);
    WriteWholeFile(link, "through the link\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(old), "through the link\n");
}

TEST(WriteWholeFile, ANewFileGetsThePermissionsTheUmaskLeaves) {
    TempDir dir;
    const std::string fresh = dir / "fresh.txt";
    // Umask 027 removes group write and every bit for others, so 0666 less those bits is the 0640
    // expected below. The old mask is put back at once so it does not reach other tests.
    const mode_t before = umask(027);
    WriteWholeFile(fresh, "x");
    umask(before);
    EXPECT_EQ(ReadFile(fresh), "x");
    EXPECT_EQ(PermissionsOf(fresh), 0640u);
}

TEST(WriteWholeFile, WhatCannotBeReplacedIsKeptAsItWas) {
    const struct {
        const char* name;
        std::string (*make)(const TempDir& dir);
        const char* error;
    } cases[] = {
        {"read-only file",
         [](const TempDir& dir) {
             WriteFile(dir / "f", "kept");
             chmod((dir / "f").c_str(), 0444);
             return dir / "f";
         },
         "Cannot create file "},
        {"folder",
         [](const TempDir& dir) {
             MakeDirs(dir / "f");
             return dir / "f";
         },
         "Cannot create file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.make(dir);
        EXPECT_EQ(ErrorOf(path, "new"), c.error + path);
        EXPECT_TRUE(OnlyEntryOfItsFolder(path));
    }
}

TEST(WriteWholeFile, AFailedWriteKeepsTheOldFileWhole) {
    TempDir dir;
    const std::string path = dir / "list.txt";
    WriteFile(path, "old list\n");
    const std::string error = TextFromChild([&] {
        // The size limit holds only in the child process, and 4 bytes is shorter than the new
        // content, so the write fails there and only its message comes back as text.
        LimitFileSize(4);
        return ErrorOf(path, "a list longer than the limit\n");
    });
    EXPECT_EQ(error, "Stream write error");
    EXPECT_EQ(ReadFile(path), "old list\n");
    EXPECT_TRUE(OnlyEntryOfItsFolder(path)) << "no new file is left behind";
}

} // namespace
