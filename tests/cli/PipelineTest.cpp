// eolvert-cli in scripts and pipelines: the rules on small files of every kind, the filter against
// the file run, kept dates and NUL-ended paths.
#include "ChildProcess.h"
#include "RuleCases.h"
#include "TempDir.h"
#include "convert/StreamFilter.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = ProgramOutcome;

Outcome RunCli(const TempDir& dir, const std::vector<std::string>& arguments) {
    return RunProgram(EOLVERT_CLI, dir.Path(), arguments);
}

// Runs eolvert-cli with the file `input` as its stdin.
Outcome RunCliOn(const TempDir& dir, const std::string& input,
                 const std::vector<std::string>& arguments) {
    return RunProgram(EOLVERT_CLI, dir.Path(), arguments, [&input] {
        const int file = open(input.c_str(), O_RDONLY);
        if (file < 0 || dup2(file, STDIN_FILENO) < 0)
            throw std::runtime_error("no stdin");
    });
}

// Each rule on each kind of file: the file's new content, whether it is listed and counted, and
// the filter's output on the same bytes, which must be the file's new content.
TEST(EolvertCliRules, EachRuleOnEachKindOfFileAndTheFilterAgrees) {
    ForEachRuleOnEachFixture([](const Fixture& fixture, const Rule& rule, const Expected& result) {
        TempDir dir;
        WriteFile(dir / "f.txt", fixture.content);
        WriteFile(dir / "in.txt", fixture.content);
        std::vector<std::string> arguments = rule.options;
        arguments.push_back("f.txt");
        const Outcome run = RunCli(dir, arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(ReadFile(dir / "f.txt"), result.content);
        const auto& options = rule.options;
        const bool skipped = fixture.name == "binary"s &&
                             std::find(options.begin(), options.end(), "-f") == options.end();
        EXPECT_EQ(run.out, result.modified ? "f.txt\n" : "");
        EXPECT_EQ(run.err, (skipped ? "eolvert-cli: f.txt: skipped, binary\n"s : ""s) +
                               (result.modified ? "Modifyed : 1\nTotal : 1\n"
                                                : "Modifyed : 0\nTotal : 0\n"));

        arguments.back() = "-";
        const Outcome filter = RunCliOn(dir, dir / "in.txt", arguments);
        EXPECT_EQ(filter.status, 0);
        EXPECT_EQ(filter.out, result.content);
        EXPECT_EQ(filter.err, skipped ? "eolvert-cli: -: passed on unchanged, binary\n" : "")
            << "a filter prints no counts";
    });
}

// To Windows the filter holds its input until it knows whether a CR comes; past its memory the
// input goes to a temporary file, and comes out of it converted or, after a late CR, unchanged.
TEST(EolvertCliFilter, InputBeyondTheMemoryBoundComesOutAsFromAFile) {
    std::string text;
    for (int line = 0; text.size() < filterMemoryBound + (1u << 20); ++line)
        text += "line " + std::to_string(line) + "\n";
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> options;
    } cases[] = {
        {"no CR: converted", text, {"-w"}},
        {"a CR at the very end: unchanged", text + "\r", {"-w"}},
        {"a CR in the middle: unchanged", text + "\r" + text, {"-w"}},
        {"to Unix", text + "\r\n" + text, {"-u"}},
        {"line by line", text + "\r\n" + text, {"-w", "--normalize"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "f.txt", c.input);
        WriteFile(dir / "in.txt", c.input);
        std::vector<std::string> arguments = c.options;
        arguments.push_back("-q");
        arguments.push_back("f.txt");
        ASSERT_EQ(RunCli(dir, arguments).status, 0);
        arguments.back() = "-";
        const Outcome filter = RunCliOn(dir, dir / "in.txt", arguments);
        EXPECT_EQ(filter.status, 0);
        EXPECT_TRUE(filter.out == ReadFile(dir / "f.txt")) << "the filter's output differs";
    }
}

TEST(EolvertCliFilter, DashGoesOnlyAlone) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"-", "f.txt"}, "eolvert-cli: - (stdin to stdout) must be the only PATH\n"},
        {{"f.txt", "-"}, "eolvert-cli: - (stdin to stdout) must be the only PATH\n"},
        {{"-o", "list.txt", "-"}, "eolvert-cli: -o has no list to save when converting stdin\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir dir;
        WriteFile(dir / "f.txt", "a\n");
        const Outcome outcome = RunCliOn(dir, dir / "f.txt", c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), c.message);
        EXPECT_EQ(ReadFile(dir / "f.txt"), "a\n");
    }
}

timespec StatTime(const struct stat& status, bool access) {
    return access ? status.st_atim : status.st_mtim;
}

// -k keeps both times to the nanosecond, whether a new file takes the old one's place or the file
// is rewritten in place (a second name keeps it from being replaced).
TEST(EolvertCliKeepDate, KeepsBothTimesToTheNanosecond) {
    const timespec times[2] = {{1234567890, 123456789}, {1300000000, 987654321}};
    for (const bool inPlace : {false, true}) {
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(std::string(inPlace ? "in place" : "new file") + (keep ? ", -k" : ""));
            TempDir dir;
            WriteFile(dir / "f.txt", "a\r\n");
            if (inPlace) {
                ASSERT_EQ(link((dir / "f.txt").c_str(), (dir / "other.txt").c_str()), 0);
            }
            ASSERT_EQ(utimensat(AT_FDCWD, (dir / "f.txt").c_str(), times, 0), 0);
            const Outcome outcome = RunCli(dir, keep ? std::vector<std::string>{"-u", "-k", "f.txt"}
                                                     : std::vector<std::string>{"-u", "f.txt"});
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            // Looked at before the file is read, which may set its access time.
            struct stat status {};
            ASSERT_EQ(stat((dir / "f.txt").c_str(), &status), 0);
            EXPECT_EQ(ReadFile(dir / "f.txt"), "a\n");
            for (const bool access : {true, false}) {
                const timespec now = StatTime(status, access);
                const timespec before = times[access ? 0 : 1];
                EXPECT_EQ(now.tv_sec == before.tv_sec && now.tv_nsec == before.tv_nsec, keep)
                    << (access ? "access time " : "modification time ") << now.tv_sec << "."
                    << now.tv_nsec;
            }
        }
    }
}

TEST(EolvertCliNull, EveryPrintedPathEndsWithANul) {
    TempDir dir;
    MakeDirs(dir / "tree");
    WriteFile(dir / "tree/a b.txt", "a\n");
    WriteFile(dir / "tree/c.txt", "c\n");
    WriteFile(dir / "new\nline.txt", "n\n");
    const Outcome outcome = RunCli(dir, {"-0", "-m", "*.txt", "tree", "new\nline.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, std::string("tree/a b.txt\0tree/c.txt\0new\nline.txt\0", 37));
}

} // namespace
