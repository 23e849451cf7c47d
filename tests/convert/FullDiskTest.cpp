#include "ChildProcess.h"
#include "convert/LineEndingConverter.h"

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// A full disk is a small tmpfs, mounted in a mount namespace of a child process's own, so that
// nothing stays mounted whatever happens to the test.

namespace {

constexpr std::size_t pageSize = 4096;
const std::string disk = "/mnt";

// Puts a tmpfs of `pages` pages and `inodes` inodes on `disk` in a mount namespace of this
// process's own. False where the system does not let it.
bool MountSmallDisk(std::size_t pages, std::size_t inodes) {
    const std::string options =
        "size=" + std::to_string(pages * pageSize) + ",nr_inodes=" + std::to_string(inodes);
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", disk.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

void Write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Fills the disk but for `freePages` pages.
void FillAllBut(std::size_t freePages) {
    const int filler = open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char block[pageSize] = {};
    while (write(filler, block, sizeof block) > 0) {
    }
    const off_t size = lseek(filler, 0, SEEK_END);
    (void)!ftruncate(filler, std::max<off_t>(0, size - static_cast<off_t>(freePages * pageSize)));
    close(filler);
}

// Uses up every inode left.
void UseUpTheInodes() {
    for (int i = 0; open((disk + "/i" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0600) >= 0;
         ++i) {
    }
}

std::size_t EntryCount() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(disk),
                                                  std::filesystem::directory_iterator()));
}

std::string Lines(const char* ending) {
    std::string text;
    for (int line = 0; line < 6000; ++line)
        text += "line " + std::to_string(line) + ending;
    return text;
}

std::size_t Pages(const std::string& content) {
    return (content.size() + pageSize - 1) / pageSize;
}

struct Case {
    const char* name;
    ConversionMode mode;
    bool inPlace;
};

// Converts a file on the full disk with 0, 1, 2, ... pages free until it succeeds, checking each
// time that the file holds its old content after an error and its new content after success, with
// nothing else left beside it. Returns the pages that success took, or what went wrong.
std::string FreePagesToSucceed(const Case& c) {
    const bool toWindows = c.mode == ConversionMode::UnixToWindows;
    const std::string content = Lines(toWindows ? "\n" : "\r\n");
    const std::string converted = Lines(toWindows ? "\r\n" : "\n");
    const std::string path = disk + "/a.txt";
    for (std::size_t freePages = 0; freePages < 64; ++freePages) {
        for (const auto& entry : std::filesystem::directory_iterator(disk))
            std::filesystem::remove_all(entry);
        Write(path, content);
        if (c.inPlace)
            std::filesystem::create_hard_link(path, disk + "/b.txt");
        FillAllBut(freePages);
        const std::size_t entries = EntryCount();
        std::string outcome;
        try {
            WorkBuffer workBuffer;
            outcome = ConvertFile(path, c.mode, workBuffer) ? "true" : "false";
        } catch (const std::exception& error) {
            outcome = error.what();
        }
        const std::string now = Read(path);
        const std::string at = " with " + std::to_string(freePages) + " pages free";
        if (!(outcome == "true" && now == converted) &&
            !(outcome == "Stream write error" && now == content))
            return "\"" + outcome + "\" and " +
                   (now == content ? "the old content" : "other content") + at;
        if (EntryCount() != entries)
            return "a file was left beside" + at;
        if (outcome == "true")
            return std::to_string(freePages);
    }
    return "never succeeded";
}

TEST(FullDisk, AtAnyFreeSpaceTheFileHoldsItsOldContentOrItsNewOne) {
    const std::size_t unixPages = Pages(Lines("\n"));
    const std::size_t windowsPages = Pages(Lines("\r\n"));
    const struct {
        Case c;
        // How many free pages success takes: a new file needs room for the whole new content;
        // in place, only growth needs room.
        std::size_t pages;
    } cases[] = {
        {{"new file, to Windows", ConversionMode::UnixToWindows, false}, windowsPages},
        {{"new file, to Unix", ConversionMode::WindowsToUnix, false}, unixPages},
        {{"in place, to Windows", ConversionMode::UnixToWindows, true}, windowsPages - unixPages},
        {{"in place, to Unix", ConversionMode::WindowsToUnix, true}, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.c.name);
        const std::string outcome = TextFromChild([&] {
            return MountSmallDisk(256, 1024) ? FreePagesToSucceed(testCase.c) : "no mount";
        });
        if (outcome == "no mount")
            GTEST_SKIP() << "a tmpfs cannot be mounted here";
        EXPECT_EQ(outcome, std::to_string(testCase.pages));
    }
}

// With no inode left, no new file can be made: the file is rewritten in place.
TEST(FullDisk, WithNoInodeLeftTheFileIsRewrittenInPlace) {
    const std::string outcome = TextFromChild([] {
        if (!MountSmallDisk(256, 64))
            return std::string("no mount");
        const std::string path = disk + "/a.txt";
        Write(path, "a\nb\n");
        struct stat before {};
        stat(path.c_str(), &before);
        UseUpTheInodes();
        WorkBuffer workBuffer;
        const bool modified = ConvertFile(path, ConversionMode::UnixToWindows, workBuffer);
        struct stat after {};
        stat(path.c_str(), &after);
        return std::string(modified ? "modified, " : "left alone, ") + Read(path) +
               (after.st_ino == before.st_ino ? ", same inode" : ", new inode");
    });
    if (outcome == "no mount")
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    EXPECT_EQ(outcome, "modified, a\r\nb\r\n, same inode");
}

} // namespace
