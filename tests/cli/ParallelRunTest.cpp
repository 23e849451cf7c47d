#include "ChildProcess.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

// Folder runs with several jobs: whatever the workers do at once, the run tells and leaves exactly
// what a run of one job tells and leaves.

namespace {

// A file written by a conversion to Windows is cut off here, so that its write fails.
constexpr unsigned long long fileSizeLimit = 64 << 10;

// Writes a tree of 80 files in five folders (two of them below the start's sub-folders), of
// every kind a folder run meets: text with `lineEnd` to convert, text that needs no change,
// binary files, read-only files, files whose new content passes the file size limit, two names of
// one file, and names the mask leaves out.
void WriteMixedTree(const std::string& tree, const std::string& lineEnd) {
    const std::string folders[] = {"", "/b", "/b/deep", "/c", "/c/z"};
    int index = 0;
    for (const std::string& folder : folders) {
        MakeDirs(tree + folder);
        for (int file = 0; file < 16; ++file, ++index) {
            const std::string path = tree + folder + "/f" + std::to_string(file) + ".txt";
            switch (index % 6) {
            case 0:
                WriteFile(path, lineEnd == "\n" ? "with\r\nCR\n" : "without CR\n");
                break;
            case 1:
                WriteFile(path, std::string("bin\0ary\n", 8));
                break;
            case 2:
                WriteFile(path, "read-only" + lineEnd);
                ASSERT_EQ(chmod(path.c_str(), 0444), 0);
                break;
            case 3: {
                std::string large;
                for (unsigned long long line = 0; line < fileSizeLimit * 3 / 2; ++line)
                    large += lineEnd;
                WriteFile(path, large);
                break;
            }
            default:
                WriteFile(path, "line " + std::to_string(index) + lineEnd + "next" + lineEnd);
            }
        }
        WriteFile(tree + folder + "/left-out.dat", "a" + lineEnd);
    }
    WriteFile(tree + "/b/linked.txt", "one file" + lineEnd);
    ASSERT_EQ(link((tree + "/b/linked.txt").c_str(), (tree + "/c/z/linked.txt").c_str()), 0);
}

// Runs eolvert-cli in `folder` with stderr on stdout, so that the order of both shows; a run that
// blocks is ended by SIGALRM and so fails.
ProgramOutcome RunMerged(const std::string& folder, const std::vector<std::string>& arguments) {
    return RunProgram(EOLVERT_CLI, folder, arguments, [] {
        alarm(60);
        LimitFileSize(fileSizeLimit);
        dup2(STDOUT_FILENO, STDERR_FILENO);
    });
}

// Every file under `tree`, by its path below it, with its content.
std::map<std::string, std::string> Contents(const std::string& tree) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree))
        if (entry.is_regular_file())
            contents[entry.path().string().substr(tree.size())] = ReadFile(entry.path());
    return contents;
}

TEST(ParallelRuns, SeveralJobsTellAndLeaveWhatOneJobDoes) {
    const struct {
        const char* direction;
        const char* lineEnd;
    } cases[] = {{"-w", "\n"}, {"-u", "\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        TempDir dir;
        WriteMixedTree(dir / "one", c.lineEnd);
        const ProgramOutcome one = RunMerged(dir.Path(), {"-q", c.direction, "-j1", "one"});
        ASSERT_EQ(one.status, 1);
        for (const char* told : {"Cannot create file", "Stream write error", "skipped, binary",
                                 "one/c/z/f7.txt\n", "Modifyed : 27\nTotal : 82\n"})
            ASSERT_NE(one.out.find(told), std::string::npos) << told << " in\n" << one.out;
        for (const char* jobs : {"-j2", "-j3", "--jobs=16"}) {
            SCOPED_TRACE(jobs);
            const std::string name = std::string("many") + jobs;
            WriteMixedTree(dir / name, c.lineEnd);
            const ProgramOutcome many = RunMerged(dir.Path(), {"-q", c.direction, jobs, name});
            EXPECT_EQ(many.status, one.status);
            std::string expected = one.out;
            for (std::size_t at = 0; (at = expected.find("one/", at)) != std::string::npos;
                 at += name.size() + 1)
                expected.replace(at, 4, name + "/");
            EXPECT_EQ(many.out, expected);
            EXPECT_EQ(Contents(dir / name), Contents(dir / "one"));
        }
    }
}

TEST(ParallelRuns, StopOnErrorLeavesTheFilesAfterTheFailingOneUntouched) {
    TempDir dir;
    const std::string tree = dir / "tree";
    MakeDirs(tree + "/sub");
    for (int file = 0; file < 40; ++file)
        WriteFile(tree + "/sub/f" + std::to_string(100 + file) + ".txt", "a\nb\n");
    ASSERT_EQ(chmod((tree + "/sub/f110.txt").c_str(), 0444), 0);

    const ProgramOutcome outcome =
        RunProgram(EOLVERT_CLI, dir.Path(), {"-q", "-j", "4", "--stop-on-error", "tree"});

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "eolvert-cli: tree/sub/f110.txt: Cannot create file tree/sub/f110.txt\n");
    for (int file = 0; file < 40; ++file) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ReadFile(tree + "/sub/f" + std::to_string(100 + file) + ".txt"),
                  file < 10 ? "a\r\nb\r\n" : "a\nb\n");
    }
}

} // namespace
