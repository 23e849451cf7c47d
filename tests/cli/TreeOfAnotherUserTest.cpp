#include "ChildProcess.h"
#include "Shell.h"
#include "TempDir.h"
#include "convert/LineEndingConverter.h"
#include "platform/PlatformError.h"
#include "treescan/TreeScan.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Root converting a tree that another user controls: whatever that user puts in the tree, or swaps
// in while the runs go on, nothing outside the tree is read, written or removed.

namespace {

constexpr uid_t nobody = 65534;

// What a folder holds, down to every entry's inode and content (a link's target for a link), so
// that any change shows.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat status {};
        lstat(entry.path().c_str(), &status);
        std::string what = std::to_string(status.st_ino) + " ";
        if (entry.is_symlink())
            what += "-> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            what += ReadFile(entry.path());
        entries[entry.path().string()] = what;
    }
    return entries;
}

// The folder runs of the window's core: the scanner and the conversion of each file it reports.
void CoreFolderRun(const std::string& folder, ConversionMode mode) {
    TTreeScanner scanner;
    scanner.FileMask = "*.txt";
    scanner.InitialDirectory = folder;
    WorkBuffer workBuffer;
    scanner.OnFileFound = [&](TTreeScanner& sender) {
        ConvertFile(sender.FoundFile(), mode, workBuffer);
    };
    scanner.Search();
}

class TreeOfAnotherUser : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to run over a tree that another user owns";
        ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
        MakeDirs(outside + "/folder");
        WriteFile(outside + "/secret.txt", "secret\n");
        WriteFile(outside + "/folder/inner.txt", "inner\n");
        MakeDirs(tree + "/sub/deeper");
        for (const char* name : {"a.txt", "f.txt", "sub/b.txt", "sub/deeper/c.txt"})
            WriteFile(tree + "/" + name, "x\n");
    }

    void GiveTreeToNobody() {
        ASSERT_EQ(std::system(("chown -R -h 65534:65534 " + ShellQuoted(tree)).c_str()), 0);
    }

    TempDir dir;
    const std::string outside = dir / "outside";
    const std::string tree = dir / "tree";
};

TEST_F(TreeOfAnotherUser, LinksInTheTreeAreLeftAloneAndALinkNamedIsFollowed) {
    ASSERT_EQ(symlink("../outside/secret.txt", (tree + "/l.txt").c_str()), 0);
    ASSERT_EQ(symlink("../outside/folder", (tree + "/folder").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/secret.txt").c_str(), (tree + "/sub/abs.txt").c_str()), 0);
    GiveTreeToNobody();
    const auto before = Snapshot(outside);
    const std::function<void()> runs[] = {
        [&] {
            const ProgramOutcome outcome =
                RunProgram(EOLVERT_CLI, dir.Path(), {"-q", "-w", "-m", "*.txt", "tree"});
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(outcome.out,
                      "tree/a.txt\ntree/f.txt\ntree/sub/b.txt\ntree/sub/deeper/c.txt\n");
        },
        [&] { CoreFolderRun(tree, ConversionMode::UnixToWindows); },
    };
    for (const auto& run : runs) {
        for (const char* name : {"a.txt", "f.txt", "sub/b.txt", "sub/deeper/c.txt"})
            WriteFile(tree + "/" + name, "x\n");
        run();
        EXPECT_EQ(Snapshot(outside), before);
        EXPECT_EQ(ReadFile(tree + "/sub/deeper/c.txt"), "x\r\n");
        EXPECT_TRUE(std::filesystem::is_symlink(tree + "/l.txt"));
    }

    const ProgramOutcome named = RunProgram(EOLVERT_CLI, dir.Path(), {"-q", "-w", "tree/l.txt"});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(ReadFile(outside + "/secret.txt"), "secret\r\n") << "the link named is followed";
    EXPECT_TRUE(std::filesystem::is_symlink(tree + "/l.txt"));
}

// While root's runs go over the tree, its owner swaps a folder for a link to a folder outside and
// back, and a file for a link to a file outside and back, as fast as it can.
TEST_F(TreeOfAnotherUser, SwapsDuringTheRunsNeverReachOutside) {
    GiveTreeToNobody();
    const auto before = Snapshot(outside);
    const pid_t swapper = fork();
    if (swapper == 0) {
        BecomeNobody();
        // Should the test end early, the swapper goes with it, and with the output it holds open.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() == 1)
            _exit(1);
        const std::string sub = tree + "/sub", file = tree + "/f.txt";
        for (;;) {
            rename(sub.c_str(), (sub + ".real").c_str());
            symlink((outside + "/folder").c_str(), sub.c_str());
            rename(file.c_str(), (tree + "/f.real").c_str());
            symlink((outside + "/secret.txt").c_str(), file.c_str());
            unlink(sub.c_str());
            rename((sub + ".real").c_str(), sub.c_str());
            unlink(file.c_str());
            rename((tree + "/f.real").c_str(), file.c_str());
        }
    }
    int ended = 0;
    for (int run = 0; run < 300; ++run) {
        const bool toWindows = run % 4 < 2;
        if (run % 2 == 0) {
            const ProgramOutcome outcome = RunProgram(
                EOLVERT_CLI, dir.Path(), {"-q", toWindows ? "-w" : "-u", "-m", "*.txt", "tree"});
            ended += outcome.status == 0 || outcome.status == 1;
        } else {
            // A file swapped between two looks at it is an error, which ends a run of the window
            // (the command line names it and ends with status 1).
            try {
                CoreFolderRun(tree, toWindows ? ConversionMode::UnixToWindows
                                              : ConversionMode::WindowsToUnix);
            } catch (const EPlatformError&) {
            }
            ++ended;
        }
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    // The swapper may have been stopped in the middle of a swap.
    for (const char* name : {"sub", "f.txt"}) {
        const std::string path = tree + "/" + name;
        const std::string real = std::string(name) == "sub" ? path + ".real" : tree + "/f.real";
        if (std::filesystem::exists(std::filesystem::symlink_status(real))) {
            unlink(path.c_str());
            ASSERT_EQ(rename(real.c_str(), path.c_str()), 0);
        }
    }

    EXPECT_EQ(ended, 300) << "every run came to its end";
    EXPECT_EQ(Snapshot(outside), before);
    std::vector<std::string> inside;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree)) {
        inside.push_back(entry.path().string().substr(tree.size() + 1));
        if (entry.is_regular_file()) {
            const std::string content = ReadFile(entry.path());
            EXPECT_TRUE(content == "x\n" || content == "x\r\n") << entry.path() << ": " << content;
        }
    }
    std::sort(inside.begin(), inside.end());
    EXPECT_EQ(inside, (std::vector<std::string>{"a.txt", "f.txt", "sub", "sub/b.txt", "sub/deeper",
                                                "sub/deeper/c.txt"}));
}

} // namespace
