#include "ConvertInChild.h"
#include "TempDir.h"
#include "convert/LineEndingConverter.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr auto toWindows = ConversionMode::UnixToWindows;
constexpr auto toUnix = ConversionMode::WindowsToUnix;
constexpr uid_t nobody = 65534;

struct stat Status(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Every name in `folder`, hidden ones included, so that a leftover temporary file shows.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Lines(int count, const char* ending) {
    std::string text;
    for (int line = 0; line < count; ++line)
        text += "line " + std::to_string(line) + ending;
    return text;
}

TEST(WriteBack, NewFileKeepsModeOwnerGroupAndAttributes) {
    for (const mode_t mode : {0600, 0664, 02755}) {
        SCOPED_TRACE(::testing::Message() << std::oct << mode);
        TempDir dir;
        const std::string path = dir / "a.txt";
        WriteFile(path, "a\nb\n");
        ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_EQ(setxattr(path.c_str(), "user.note", "kept", 4, 0), 0);
        const struct stat before = Status(path);
        WorkBuffer workBuffer;

        EXPECT_TRUE(ConvertFile(path, toWindows, workBuffer, ConvertOptions{.syncToDisk = true}));

        const struct stat after = Status(path);
        EXPECT_EQ(ReadFile(path), "a\r\nb\r\n");
        EXPECT_NE(after.st_ino, before.st_ino) << "expected a new file renamed into place";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, 1234u);
        EXPECT_EQ(after.st_gid, 5678u);
        char note[16] = {};
        EXPECT_EQ(getxattr(path.c_str(), "user.note", note, sizeof note), 4);
        EXPECT_STREQ(note, "kept");
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"a.txt"});
    }
}

TEST(WriteBack, SymbolicLinkStaysAndItsTargetIsConverted) {
    TempDir dir;
    MakeDirs(dir / "links");
    MakeDirs(dir / "data");
    WriteFile(dir / "data/target.txt", "a\r\nb\r\n");
    ASSERT_EQ(symlink("../data/target.txt", (dir / "links/middle.txt").c_str()), 0);
    ASSERT_EQ(symlink("middle.txt", (dir / "links/first.txt").c_str()), 0);
    WorkBuffer workBuffer;

    EXPECT_TRUE(ConvertFile(dir / "links/first.txt", toUnix, workBuffer));

    EXPECT_EQ(ReadFile(dir / "data/target.txt"), "a\nb\n");
    EXPECT_TRUE(S_ISLNK(Status(dir / "links/first.txt").st_mode));
    EXPECT_TRUE(S_ISLNK(Status(dir / "links/middle.txt").st_mode));
    EXPECT_EQ(Entries(dir / "links"), (std::vector<std::string>{"first.txt", "middle.txt"}));
    EXPECT_EQ(Entries(dir / "data"), std::vector<std::string>{"target.txt"});
}

// Where a new file would lose a name or an attribute, the file is rewritten in place: it keeps
// its inode, every name and its owner. Run as an unprivileged user, since root can do anything.
TEST(WriteBack, RewritesInPlaceWhereANewFileWouldLoseSomething) {
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t fileOwner;
        bool secondLink;
    } cases[] = {
        {"several hard links", 0777, nobody, true},
        {"folder where no file can be made", 0755, 0, false},
        {"owner that cannot be given back", 0777, 0, false},
        {"sticky folder, file of another user", 01777, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir / "folder";
        const std::string path = folder + "/a.txt";
        ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
        MakeDirs(folder);
        WriteFile(path, "a\nb\n");
        ASSERT_EQ(chown(path.c_str(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        if (c.secondLink) {
            ASSERT_EQ(link(path.c_str(), (folder + "/b.txt").c_str()), 0);
        }
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const struct stat before = Status(path);

        EXPECT_EQ(ConvertInChild(BecomeNobody, path, toWindows), "true");

        const struct stat after = Status(path);
        EXPECT_EQ(ReadFile(path), "a\r\nb\r\n");
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (c.secondLink) {
            EXPECT_EQ(ReadFile(folder + "/b.txt"), "a\r\nb\r\n");
        }
        EXPECT_EQ(Entries(folder).size(), c.secondLink ? 2u : 1u);
    }
}

// A write that fails part-way, by the file size limit, must leave the old bytes exactly, whether
// the new content went to a new file or over the old one in place.
TEST(WriteBack, FailedWriteKeepsTheOldContent) {
    const std::string unixText = Lines(3000, "\n");
    const std::string windowsText = Lines(3000, "\r\n");
    const struct {
        const char* name;
        ConversionMode mode;
        const std::string& content;
        bool inPlace;
        unsigned long long limit;
    } cases[] = {
        {"new file, to Windows", toWindows, unixText, false, 5000},
        {"new file, to Unix", toUnix, windowsText, false, 5000},
        {"in place, to Windows, past the old size", toWindows, unixText, true,
         unixText.size() + 100},
        {"in place, to Windows, within the old size", toWindows, unixText, true, 5000},
        {"in place, to Unix", toUnix, windowsText, true, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "a.txt";
        WriteFile(path, c.content);
        if (c.inPlace) {
            ASSERT_EQ(link(path.c_str(), (dir / "b.txt").c_str()), 0);
        }
        const auto entriesBefore = Entries(dir.Path());

        EXPECT_EQ(ConvertInChild([&] { LimitFileSize(c.limit); }, path, c.mode),
                  "Stream write error");

        EXPECT_TRUE(ReadFile(path) == c.content) << "the old content was not kept";
        EXPECT_EQ(Entries(dir.Path()), entriesBefore);
    }
}

TEST(WriteBack, FileThatCannotBeOpenedIsLeftAlone) {
    const struct {
        const char* name;
        mode_t mode;
        ConversionMode direction;
        const char* message;
    } cases[] = {
        {"no read access", 0222, toUnix, "Cannot open file "},
        {"no write access", 0644, toUnix, "Cannot create file "},
        {"no write access, to Windows", 0644, toWindows, "Cannot create file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        chmod(dir.Path().c_str(), 0777);
        const std::string path = dir / "a.txt";
        WriteFile(path, "a\r\nb\n");
        if (c.direction == toWindows)
            WriteFile(path, "a\nb\n");
        const std::string before = ReadFile(path);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);

        EXPECT_EQ(ConvertInChild(BecomeNobody, path, c.direction), c.message + path);

        EXPECT_EQ(ReadFile(path), before);
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"a.txt"});
    }
}

// The size of this process's address space, in bytes.
unsigned long long AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
}

TEST(WriteBack, NoMemoryForTheFileLeavesItAlone) {
    TempDir dir;
    const std::string path = dir / "large.txt";
    WriteFile(path, "a\n");
    // Sparse: large to the converter, cheap to the disk.
    ASSERT_EQ(truncate(path.c_str(), 1ll << 30), 0);
    const struct stat before = Status(path);

    EXPECT_EQ(ConvertInChild(
                  [] {
                      const unsigned long long limit = AddressSpaceInUse() + (64ull << 20);
                      const rlimit addressSpace{limit, limit};
                      setrlimit(RLIMIT_AS, &addressSpace);
                  },
                  path, toWindows),
              "Out of memory while expanding memory stream");

    const struct stat after = Status(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
}

} // namespace
