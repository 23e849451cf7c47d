/*
 * Checks the folder helpers: ReadDirectory lists a folder's entries with their type and inode,
 * StatusOf reads one entry relative to an OpenFolder without following links, OpenFolder tells a
 * missing or non-folder entry from one that fails to open, and GetCurrentDir names the working
 * folder. Each test builds its entries in a fresh TempDir.
 */
#include "platform/DirectoryListing.h"

#include "TempDir.h"
#include "platform/CurrentDir.h"
#include "platform/OpenFolder.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ReadDirectory, GivesEveryEntryWithItsType) {
    TempDir dir;
    MakeDirs(dir / "sub");
    WriteFile(dir / "file", "");
    ASSERT_EQ(symlink("sub", (dir / "link").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    // The path is given with a trailing slash; the listing leaves out . and .., and its order is
    // not fixed, so it is sorted by name before checking.
    auto entries = ReadDirectory(dir.Path() + "/");
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.Name < b.Name; });
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Name, "fifo");
    EXPECT_EQ(entries[0].Type, EntryType::Other);
    EXPECT_EQ(entries[1].Name, "file");
    EXPECT_EQ(entries[1].Type, EntryType::File);
    // The link to a folder is reported as a link, not followed to its target.
    EXPECT_EQ(entries[2].Name, "link");
    EXPECT_EQ(entries[2].Type, EntryType::Link);
    EXPECT_EQ(entries[3].Name, "sub");
    EXPECT_EQ(entries[3].Type, EntryType::Folder);
}

TEST(ReadDirectory, WhatCannotBeListedIsEmpty) {
    TempDir dir;
    WriteFile(dir / "file", "");
    // None of these throws: a missing folder, a plain file and a name longer than the system
    // allows each give an empty list.
    EXPECT_TRUE(ReadDirectory(dir / "missing/").empty());
    EXPECT_TRUE(ReadDirectory(dir / "file/").empty());
    EXPECT_TRUE(ReadDirectory(dir.Path() + "/" + std::string(5000, 'a') + "/").empty());
}

TEST(ReadDirectory, GivesTheInodeOfEachEntry) {
    TempDir dir;
    WriteFile(dir / "file", "");
    struct stat status {};
    ASSERT_EQ(stat((dir / "file").c_str(), &status), 0);
    const auto entries = ReadDirectory(dir.Path() + "/");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Inode, status.st_ino);
}

TEST(StatusOf, ReadsTheEntryOfAnOpenFolderWithoutFollowingALink) {
    TempDir dir;
    WriteFile(dir / "file", "12345");
    ASSERT_EQ(symlink("file", (dir / "link").c_str()), 0);
    const OpenFolder folder(dir.Path());
    const auto status = StatusOf(folder, "file");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->Size, 5);
    EXPECT_EQ(StatusOf(folder, "link")->Size, 4) << "the link's own size: its target's name";
    EXPECT_FALSE(StatusOf(folder, "missing"));
    // An OpenFolder that failed to open makes StatusOf on it give no value.
    EXPECT_FALSE(StatusOf(OpenFolder(dir / "missing"), "file"));
}

// A folder that is not there is gone, not failed; one that is there but closed says why.
TEST(OpenFolder, TellsAGoneFolderFromOneThatCannotBeRead) {
    TempDir dir;
    MakeDirs(dir / "sub");
    WriteFile(dir / "file", "");
    ASSERT_EQ(symlink("sub", (dir / "link").c_str()), 0);
    OpenFolder top(dir.Path());
    ASSERT_TRUE(top.IsOpen());
    const struct {
        const char* name;
        bool open;
    } cases[] = {{"sub", true}, {"missing", false}, {"file", false}, {"link", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened relative to top, a missing name, a file or a link is simply not open and has no
        // failure text.
        const OpenFolder sub(top, c.name, dir / c.name);
        EXPECT_EQ(sub.IsOpen(), c.open);
        EXPECT_EQ(sub.Failure(), "");
    }
    EXPECT_TRUE(OpenFolder(dir / "link").IsOpen()) << "a start folder named by a link is followed";
    // A name of 5000 bytes is refused by the system, and the system's reason becomes the Failure
    // text.
    EXPECT_EQ(OpenFolder(dir.Path() + "/" + std::string(5000, 'a')).Failure(),
              "File name too long");
}

TEST(GetCurrentDir, NamesTheFolderOrStaysInIt) {
    TempDir dir;
    MakeDirs(dir / "gone");
    // The working folder is kept as an open descriptor so that fchdir can return to it at the end
    // and later tests run where they started.
    const int previous = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_EQ(GetCurrentDir(), dir.Path());
    ASSERT_EQ(chdir("gone"), 0);
    // Removing the folder the process stands in leaves it with no path to name, and GetCurrentDir
    // then answers ".".
    ASSERT_EQ(rmdir((dir / "gone").c_str()), 0);
    EXPECT_EQ(GetCurrentDir(), ".");
    EXPECT_EQ(fchdir(previous), 0);
    close(previous);
}

} // namespace
