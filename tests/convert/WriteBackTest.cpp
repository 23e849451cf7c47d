#include "ChildProcess.h"
#include "ConvertInChild.h"
#include "TempDir.h"
#include "convert/LineEndingConverter.h"
#include "platform/FileRewriter.h"
#include "platform/PlatformError.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/file.h>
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

// Sets the process's file mode mask for as long as it lives.
class FileModeMask {
public:
    explicit FileModeMask(mode_t mask) : old(umask(mask)) {}
    FileModeMask(const FileModeMask&) = delete;
    FileModeMask& operator=(const FileModeMask&) = delete;
    ~FileModeMask() { umask(old); }

private:
    mode_t old;
};

TEST(WriteBack, NewFileKeepsModeOwnerGroupAndAttributes) {
    if (!RunsAsRoot())
        GTEST_SKIP() << "needs root to give the file another owner and group";
    // The new file is made under the mask, which takes bits of 0666 away that it must get back.
    const FileModeMask mask(022);
    for (const mode_t mode : {0600, 0664, 0666, 02755, 04755, 01644}) {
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

// An unprivileged user's own file is replaced by a new file all the same: the new file gets its
// name without the privilege that naming a nameless file directly takes.
TEST(WriteBack, UnprivilegedUsersFileIsReplacedByANewFile) {
    TempDir dir;
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    const std::string folder = dir / "folder";
    const std::string path = folder + "/a.txt";
    MakeDirs(folder);
    WriteFile(path, "a\r\nb\r\n");
    GiveToUnprivilegedUser(folder);
    GiveToUnprivilegedUser(path);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const struct stat before = Status(path);

    EXPECT_EQ(ConvertInChild(BecomeUnprivileged, path, toUnix), "true");

    const struct stat after = Status(path);
    EXPECT_EQ(ReadFile(path), "a\nb\n");
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, UnprivilegedUser());
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"a.txt"});
}

// Where a new file would lose a name or an attribute, the file is rewritten in place: it keeps
// its inode, every name and its owner. Run as an unprivileged user, since root can do anything;
// a file of another user takes root to make.
TEST(WriteBack, RewritesInPlaceWhereANewFileWouldLoseSomething) {
    const struct {
        const char* name;
        mode_t folderMode;
        bool rootsFile;
        bool secondLink;
    } cases[] = {
        {"several hard links", 0777, false, true},
        {"folder where no file can be made", 0555, false, false},
        {"owner that cannot be given back", 0777, true, false},
        {"sticky folder, file of another user", 01777, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootsFile && !RunsAsRoot()) {
            std::cout << "skipped row \"" << c.name
                      << "\": needs root to make a file of another user\n";
            continue;
        }
        TempDir dir;
        const std::string folder = dir / "folder";
        const std::string path = folder + "/a.txt";
        ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
        MakeDirs(folder);
        WriteFile(path, "a\nb\n");
        if (!c.rootsFile)
            GiveToUnprivilegedUser(path);
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        if (c.secondLink) {
            ASSERT_EQ(link(path.c_str(), (folder + "/b.txt").c_str()), 0);
        }
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const struct stat before = Status(path);

        EXPECT_EQ(ConvertInChild(BecomeUnprivileged, path, toWindows), "true");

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
// the new content went to a new file or over the old one in place, wherever the limit cuts it.
TEST(WriteBack, FailedWriteKeepsTheOldContentWhereverItStops) {
    const std::string unixText = Lines(3000, "\n");
    const std::string windowsText = Lines(3000, "\r\n");
    // Big enough to be written from a thread of its own while the rest is converted.
    const int bigLines = static_cast<int>(writtenBehindFrom / 12);
    const std::string bigUnixText = Lines(bigLines, "\n");
    const std::string bigWindowsText = Lines(bigLines, "\r\n");
    const struct {
        const char* name;
        ConversionMode mode;
        const std::string& content;
        const std::string& converted;
        bool inPlace;
    } cases[] = {
        {"new file, to Windows", toWindows, unixText, windowsText, false},
        {"new file, to Unix", toUnix, windowsText, unixText, false},
        {"in place, to Windows", toWindows, unixText, windowsText, true},
        {"in place, to Unix", toUnix, windowsText, unixText, true},
        {"big, new file, to Windows", toWindows, bigUnixText, bigWindowsText, false},
        {"big, in place, to Unix", toUnix, bigWindowsText, bigUnixText, true},
    };
    for (const auto& c : cases) {
        // Limits spread over the whole write, and those at the old and the new size. Each limit of
        // a big file costs a big write: only half-way, with chunks still waiting for the writing
        // thread, the last byte, and all of it.
        std::vector<unsigned long long> limits = {c.converted.size() / 2, c.converted.size() - 1,
                                                  c.converted.size()};
        if (c.content.size() < writtenBehindFrom) {
            limits.insert(limits.end(),
                          {0, 1, c.content.size() - 1, c.content.size(), c.content.size() + 1});
            for (unsigned long long limit = 4096; limit < c.converted.size(); limit += 3001)
                limits.push_back(limit);
        }
        for (const unsigned long long limit : limits) {
            SCOPED_TRACE(c.name + (", limit " + std::to_string(limit)));
            TempDir dir;
            const std::string path = dir / "a.txt";
            WriteFile(path, c.content);
            if (c.inPlace) {
                ASSERT_EQ(link(path.c_str(), (dir / "b.txt").c_str()), 0);
            }
            const auto entriesBefore = Entries(dir.Path());
            const bool fits = limit >= c.converted.size();

            EXPECT_EQ(ConvertInChild([&] { LimitFileSize(limit); }, path, c.mode),
                      fits ? "true" : "Stream write error");

            EXPECT_TRUE(ReadFile(path) == (fits ? c.converted : c.content))
                << "neither the old content nor the new";
            EXPECT_EQ(Entries(dir.Path()), entriesBefore);
        }
    }
}

// A kill between naming the new file and renaming it over the old leaves the new file behind under
// its temporary name; the next rewrite of that file removes it, unless a living process holds it.
// Anything else under that name, which the owner of a folder may put there, is neither followed,
// opened for writing nor removed: the rewrite fails and everything stays as it was.
TEST(WriteBack, TheHiddenNameIsTakenBackOnlyFromALeftoverOfOurOwn) {
    const struct {
        const char* name;
        // Puts something under the hidden name `hidden`; `outside` is a file elsewhere.
        std::function<void(const std::string& hidden, const std::string& outside)> plant;
        bool converted;
        bool needsRoot;
    } cases[] = {
        {"a leftover of ours",
         [](const std::string& hidden, const std::string&) { WriteFile(hidden, "a\r\n"); }, true,
         false},
        {"a link to a file elsewhere",
         [](const std::string& hidden, const std::string& outside) {
             ASSERT_EQ(symlink(outside.c_str(), hidden.c_str()), 0);
         },
         false, false},
        {"a FIFO",
         [](const std::string& hidden, const std::string&) {
             ASSERT_EQ(mkfifo(hidden.c_str(), 0644), 0);
         },
         false, false},
        {"a folder",
         [](const std::string& hidden, const std::string&) {
             MakeDirs(hidden);
             WriteFile(hidden + "/kept", "kept\n");
         },
         false, false},
        {"a second name of a file elsewhere",
         [](const std::string& hidden, const std::string& outside) {
             ASSERT_EQ(link(outside.c_str(), hidden.c_str()), 0);
         },
         false, false},
        {"another user's file",
         [](const std::string& hidden, const std::string&) {
             WriteFile(hidden, "theirs\n");
             ASSERT_EQ(chown(hidden.c_str(), nobody, nobody), 0);
         },
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !RunsAsRoot()) {
            std::cout << "skipped row \"" << c.name
                      << "\": needs root to own a file of another user\n";
            continue;
        }
        TempDir dir;
        MakeDirs(dir / "tree");
        const std::string path = dir / "tree/a.txt";
        WriteFile(path, "a\nb\n");
        const std::string outside = dir / "outside.txt";
        WriteFile(outside, "outside\n");
        const std::string hidden =
            dir / ("tree/" + TemporaryNameFor("a.txt", *IdentityOf(path)));
        c.plant(hidden, outside);
        const struct stat planted = Status(hidden);
        WorkBuffer workBuffer;

        if (c.converted) {
            EXPECT_TRUE(ConvertFile(path, toWindows, workBuffer));
            EXPECT_EQ(Entries(dir / "tree"), std::vector<std::string>{"a.txt"});
        } else {
            EXPECT_THROW(ConvertFile(path, toWindows, workBuffer), EWriteError);
            const struct stat after = Status(hidden);
            EXPECT_EQ(after.st_ino, planted.st_ino);
            EXPECT_EQ(after.st_mode, planted.st_mode);
            EXPECT_EQ(ReadFile(path), "a\nb\n");
        }
        EXPECT_EQ(ReadFile(outside), "outside\n");
    }
}

TEST(WriteBack, NewFileThatAnotherProcessWritesIsLeftToIt) {
    TempDir dir;
    const std::string path = dir / "a.txt";
    WriteFile(path, "a\nb\n");
    const std::string othersNewFile =
        dir / TemporaryNameFor("a.txt", *IdentityOf(path));
    WriteFile(othersNewFile, "a\r\n");
    const int held = open(othersNewFile.c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    WorkBuffer workBuffer;

    EXPECT_THROW(ConvertFile(path, toWindows, workBuffer), EWriteError);

    close(held);
    EXPECT_EQ(ReadFile(path), "a\nb\n");
    EXPECT_EQ(ReadFile(othersNewFile), "a\r\n");
}

TEST(WriteBack, FileThatCannotBeOpenedIsLeftAlone) {
    const struct {
        const char* name;
        mode_t mode;
        ConversionMode direction;
        const char* message;
    } cases[] = {
        {"no read access", 0222, toUnix, "Cannot open file "},
        // Only the file's group may write: neither its owner nor anyone else may, yet the file
        // is not read-only.
        {"no write access", 0464, toUnix, "Cannot create file "},
        {"no write access, to Windows", 0464, toWindows, "Cannot create file "},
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

        EXPECT_EQ(ConvertInChild(BecomeUnprivileged, path, c.direction), c.message + path);

        EXPECT_EQ(Status(path).st_mode & 07777, c.mode);
        ASSERT_EQ(chmod(path.c_str(), 0644), 0) << "to read it back";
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

// Only a file rewritten in place needs memory in proportion to its size: a copy of its old bytes.
TEST(WriteBack, NoMemoryForTheOldBytesLeavesTheFileAlone) {
    TempDir dir;
    const std::string path = dir / "large.txt";
    WriteFile(path, "a\n");
    // Sparse: large to the converter, cheap to the disk.
    ASSERT_EQ(truncate(path.c_str(), 256ll << 20), 0);
    ASSERT_EQ(link(path.c_str(), (dir / "second-name.txt").c_str()), 0);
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
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    EXPECT_EQ(after.st_blocks, before.st_blocks);
}

} // namespace
