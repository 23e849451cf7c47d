// eolvert-cli runs that only look: --check, --dry-run and --info on small files of every kind and
// over folders, their exit statuses, and that none of them changes a byte, a time or an inode.
#include "ChildProcess.h"
#include "Git.h"
#include "RuleCases.h"
#include "Shell.h"
#include "TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Outcome = ProgramOutcome;

Outcome RunCli(const TempDir& dir, const std::vector<std::string>& arguments) {
    return RunProgram(EOLVERT_CLI, dir.Path(), arguments, [&dir] { IsolateGit(dir.Path()); });
}

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// What any write, rename or touch of a file changes. The access time is left out: reading may
// set it.
struct FileState {
    std::string content;
    ino_t inode;
    timespec modified;
    timespec changed;

    bool operator==(const FileState& other) const {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return content == other.content && inode == other.inode && same(modified, other.modified) &&
               same(changed, other.changed);
    }
};

// The state of `path`, after giving it a modification time long past when `age`, so that a run
// that touches it cannot leave the same time by chance.
FileState StateOf(const std::string& path, bool age = false) {
    if (age) {
        const timespec past[2] = {{1234567890, 123456789}, {1300000000, 987654321}};
        EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
    }
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return {ReadFile(path), status.st_ino, status.st_mtim, status.st_ctim};
}

// A check lists what the run with the same options would change in bytes; a dry run prints what
// that run prints, and the run then finds everything as the dry run said. After the run, a check
// finds nothing. Neither look changes the file.
TEST(LookingRun, CheckAndDryRunOnEachKindOfFileAgreeWithTheRun) {
    ForEachRuleOnEachFixture([](const Fixture& fixture, const Rule& rule, const Expected& result) {
        TempDir dir;
        WriteFile(dir / "f.txt", fixture.content);
        const FileState before = StateOf(dir / "f.txt", true);
        const bool changes = result.content != fixture.content;

        const Outcome check = RunCli(dir, Joined(rule.options, {"--check", "f.txt"}));
        EXPECT_EQ(check.status, changes ? 1 : 0);
        EXPECT_EQ(check.out, changes ? "f.txt\n" : "");
        EXPECT_EQ(check.err, "") << "no counts, no note on binary files";
        const Outcome dryRun = RunCli(dir, Joined(rule.options, {"-n", "f.txt"}));
        EXPECT_TRUE(StateOf(dir / "f.txt") == before) << "a look changed the file";

        const Outcome run = RunCli(dir, Joined(rule.options, {"f.txt"}));
        ASSERT_EQ(ReadFile(dir / "f.txt"), result.content);
        EXPECT_EQ(dryRun.status, run.status);
        EXPECT_EQ(dryRun.out, run.out);
        EXPECT_EQ(dryRun.err, run.err);
        const Outcome checkAfter = RunCli(dir, Joined(rule.options, {"--check", "f.txt"}));
        EXPECT_EQ(checkAfter.status, 0);
        EXPECT_EQ(checkAfter.out, "");
    });
}

// What --info prints for each of `fixtures`, in their order, as a file PATH named f.txt.
const char* const infoLines[std::size(fixtures)] = {
    "2\t1\t0\ttext\tf.txt\n",
    "2\t0\t0\ttext\tf.txt\n",
    "0\t2\t0\ttext\tf.txt\n",
    "0\t0\t2\ttext\tf.txt\n",
    "0\t0\t0\ttext\tf.txt\n",
    "0\t1\t0\ttext\tf.txt\n",
    "1\t1\t0\tutf-16le\tf.txt\n",
    "0\t2\t0\tutf-16be\tf.txt\n",
    "1\t1\t1\tbinary\tf.txt\n",
    "0\t2\t0\tutf-8-bom\tf.txt\n",
    // Left alone as UTF-16 of odd length: its bytes are counted.
    "0\t1\t0\tbinary\tf.txt\n",
};

TEST(LookingRun, InfoCountsTheLineEndsOfEachKindOfFile) {
    for (std::size_t f = 0; f < std::size(fixtures); ++f) {
        SCOPED_TRACE(fixtures[f].name);
        TempDir dir;
        WriteFile(dir / "f.txt", fixtures[f].content);
        const FileState before = StateOf(dir / "f.txt", true);
        const Outcome info = RunCli(dir, {"--info", "f.txt"});
        EXPECT_EQ(info.status, 0);
        EXPECT_EQ(info.out, infoLines[f]);
        EXPECT_EQ(info.err, "");
        EXPECT_TRUE(StateOf(dir / "f.txt") == before);
    }
}

// A tree whose walk order differs from the order of creation, with a file of each kind that
// matters to a look: one to convert, one without line ends, a binary one, one outside the mask.
class LookingFolderRun : public testing::Test {
protected:
    void SetUp() override {
        MakeDirs(dir / "tree/b");
        MakeDirs(dir / "tree/A/deep");
        WriteFile(dir / "tree/z.txt", "z\n");
        WriteFile(dir / "tree/Y.htm", "y\r\n");
        WriteFile(dir / "tree/empty.txt", "");
        WriteFile(dir / "tree/pic.txt", "\0\r\n"s);
        WriteFile(dir / "tree/x.doc", "x\n");
        WriteFile(dir / "tree/A/deep/3.TXT", "3\n");
        WriteFile(dir / "tree/b/1.txt", "1\r\n");
        WriteFile(dir / "tree/.editorconfig", "root = true\n[*.htm]\nend_of_line = lf\n");
        for (const char* file : files)
            before.push_back(StateOf(dir / file, true));
    }

    void ExpectNothingChanged() {
        for (std::size_t i = 0; i < std::size(files); ++i)
            EXPECT_TRUE(StateOf(dir / files[i]) == before[i]) << files[i];
        EXPECT_FALSE(std::filesystem::exists(dir / "list.txt"));
    }

    static constexpr const char* files[] = {
        "tree/z.txt", "tree/Y.htm",        "tree/empty.txt", "tree/pic.txt",
        "tree/x.doc", "tree/A/deep/3.TXT", "tree/b/1.txt",   "tree/.editorconfig"};
    TempDir dir;
    std::vector<FileState> before;
};

TEST_F(LookingFolderRun, EachLookFollowsTheRulesOfTheRunInWalkOrder) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string out;
        const char* err;
    } cases[] = {
        {"check, to Windows: no file without line ends, no binary file",
         {"--check", "-w", "tree"},
         1,
         "tree/z.txt\ntree/A/deep/3.TXT\n",
         ""},
        {"check, to Unix", {"--check", "-u", "tree"}, 1, "tree/Y.htm\ntree/b/1.txt\n", ""},
        {"check, excluded names", {"--check", "-u", "-x", "b", "-x", "*.htm", "tree"}, 0, "", ""},
        {"check, forced: the binary file too",
         {"--check", "-u", "-f", "-x", "b", "-x", "*.htm", "tree"},
         1,
         "tree/pic.txt\n",
         ""},
        {"check, line by line",
         {"--check", "-u", "--normalize", "tree/A", "tree/b"},
         1,
         "tree/b/1.txt\n",
         ""},
        {"check, the .editorconfig's directions",
         {"--check", "--editorconfig", "tree"},
         1,
         "tree/Y.htm\n",
         ""},
        {"check, NUL-ended, one job",
         {"--check", "-w", "-0", "-j", "1", "tree"},
         1,
         "tree/z.txt\0tree/A/deep/3.TXT\0"s,
         ""},
        {"dry run, to Windows",
         {"-n", "-w", "tree"},
         0,
         "tree/empty.txt\ntree/z.txt\ntree/A/deep/3.TXT\n",
         "eolvert-cli: tree/pic.txt: skipped, binary\nModifyed : 3\nTotal : 6\n"},
        {"dry run, files and folders",
         {"--dry-run", "-u", "tree/b", "tree/Y.htm", "tree/z.txt"},
         0,
         "tree/b/1.txt\ntree/Y.htm\n",
         "Modifyed : 2\nTotal : 2\n"},
        {"info: every file the mask takes",
         {"--info", "tree"},
         0,
         "0\t0\t0\ttext\ttree/empty.txt\n1\t0\t0\tbinary\ttree/pic.txt\n"
         "1\t0\t0\ttext\ttree/Y.htm\n0\t1\t0\ttext\ttree/z.txt\n"
         "0\t1\t0\ttext\ttree/A/deep/3.TXT\n1\t0\t0\ttext\ttree/b/1.txt\n",
         ""},
        {"info: a file PATH outside the mask, NUL-ended",
         {"--info", "-0", "-x", "*.txt", "tree", "tree/x.doc"},
         0,
         "1\t0\t0\ttext\ttree/Y.htm\0"
         "0\t1\t0\ttext\ttree/x.doc\0"s,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunCli(dir, Joined({"-m", "*.txt;*.htm"}, c.arguments));
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
        ExpectNothingChanged();
    }
}

TEST_F(LookingFolderRun, CheckTakesGitsListOfFiles) {
    if (!HasCommand("git"))
        GTEST_SKIP() << "git is not installed";
    Git(dir / "tree", "init -q .");
    WriteFile(dir / "tree/.gitignore", "A/\n");
    const Outcome outcome = RunCli(dir, {"--check", "--git", "-m", "*.txt", "tree"});
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(outcome.out, "tree/z.txt\n");
    ExpectNothingChanged();
}

TEST_F(LookingFolderRun, BadUsageIsStatusTwoAndLooksAtNothing) {
    const std::string noDirection = "eolvert-cli: --info counts every line end whatever the "
                                    "direction: no -w, -u, --normalize or --editorconfig with it\n";
    const std::string exclusive = "eolvert-cli: --check, --dry-run and --info exclude each other\n";
    const struct {
        std::vector<std::string> arguments;
        std::string firstLine;
    } cases[] = {
        {{"--check", "-n", "tree"}, exclusive},
        {{"--info", "--check", "tree"}, exclusive},
        {{"--dry-run", "--info", "tree"}, exclusive},
        {{"--check", "-o", "list.txt", "tree"},
         "eolvert-cli: --check writes nothing: no -o with it\n"},
        {{"-n", "-olist.txt", "tree"}, "eolvert-cli: --dry-run writes nothing: no -o with it\n"},
        {{"--info", "--save-list=list.txt", "tree"},
         "eolvert-cli: --info writes nothing: no -o with it\n"},
        {{"--check", "-"}, "eolvert-cli: --check looks at files: - (stdin to stdout) is not one\n"},
        {{"--info", "-u", "tree"}, noDirection},
        {{"--info", "--normalize", "tree"}, noDirection},
        {{"--info", "--editorconfig", "tree"}, noDirection},
        {{"--check", "tree", "missing.txt"}, "eolvert-cli: missing.txt: no such file or folder\n"},
        {{"--check", "-m", "txt", "tree"},
         "eolvert-cli: the mask \"txt\" gives no pattern: a mask is items \"*.EXT\" separated by "
         "\",\", \";\" or \"|\", as in \"*.txt,*.htm\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const Outcome outcome = RunCli(dir, c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), c.firstLine);
        ExpectNothingChanged();
    }
}

// The columns are named for a reader on a terminal, never for a script.
TEST(LookingRun, InfoNamesItsColumnsOnlyOnATerminal) {
    TempDir dir;
    WriteFile(dir / "f.txt", "a\r\nb\n");
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0)
        ExecProgram(EOLVERT_CLI, {"--info", "-q", dir / "f.txt"});
    std::string shown;
    char chunk[256];
    for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;)
        shown.append(chunk, static_cast<std::size_t>(got));
    close(terminal);
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(shown, "CRLF\tLF\tCR\tKIND\tPATH\r\n1\t1\t0\ttext\t" + dir / "f.txt\r\n");
}

} // namespace
