#include "TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs eolvert-cli in `dir` with `arguments`, stdout and stderr going to files (no terminal, so no
// progress), and waits for it.
Outcome RunCli(const TempDir& dir, std::vector<std::string> arguments) {
    const std::string outPath = dir / ".stdout";
    const std::string errPath = dir / ".stderr";
    arguments.insert(arguments.begin(), EOLVERT_CLI);
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (chdir(dir.Path().c_str()) != 0)
            _exit(126);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(outPath),
                    ReadFile(errPath)};
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return outcome;
}

TEST(EolvertCli, ConvertsEachFileAndCountsTheModifiedOnes) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a\n");
    WriteFile(dir / "b.txt", "b\r\n");
    WriteFile(dir / "c.txt", "c\n");
    const Outcome outcome = RunCli(dir, {"a.txt", "b.txt", dir / "./c.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "a.txt\n" + dir / "./c.txt\n")
        << "each modified path as given, in order";
    EXPECT_EQ(outcome.err, "Modifyed : 2\nTotal : 2\n");
    EXPECT_EQ(ReadFile(dir / "a.txt"), "a\r\n");
    EXPECT_EQ(ReadFile(dir / "b.txt"), "b\r\n");
    EXPECT_EQ(ReadFile(dir / "c.txt"), "c\r\n");
}

TEST(EolvertCli, ToUnixCountsOnlyFilesThatHeldACr) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a\n");
    WriteFile(dir / "b.txt", "b\r\n");
    const Outcome outcome = RunCli(dir, {"-q", "-u", "a.txt", "b.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "b.txt\n");
    EXPECT_EQ(outcome.err, "Modifyed : 1\nTotal : 1\n");
    EXPECT_EQ(ReadFile(dir / "a.txt"), "a\n");
    EXPECT_EQ(ReadFile(dir / "b.txt"), "b\n");
}

TEST(EolvertCli, NothingModifiedCountsZero) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a\r\n");
    const Outcome outcome = RunCli(dir, {"-w", "a.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Modifyed : 0\nTotal : 0\n");
}

TEST(EolvertCli, DoubleDashReachesAFileNamedLikeAnOption) {
    TempDir dir;
    WriteFile(dir / "-u.txt", "a\n");
    const Outcome outcome = RunCli(dir, {"--", "-u.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "-u.txt\n");
    EXPECT_EQ(ReadFile(dir / "-u.txt"), "a\r\n");
}

TEST(EolvertCli, SavesTheListOfModifiedFilesWithCrLf) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a\n");
    WriteFile(dir / "b.txt", "b\r\n");
    WriteFile(dir / "c.txt", "c\n");
    WriteFile(dir / "list.txt", "old list, much longer than the new one\n");
    const Outcome outcome = RunCli(dir, {"-o", "list.txt", "a.txt", "b.txt", "c.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(ReadFile(dir / "list.txt"), "a.txt\r\nc.txt\r\n");
}

TEST(EolvertCli, BadUsageConvertsNothing) {
    const struct {
        std::vector<std::string> arguments;
        const char* firstLine;
    } cases[] = {
        {{"a.txt", "missing.txt"}, "eolvert-cli: missing.txt: no such file or folder\n"},
        {{"a.txt", "folder"}, "eolvert-cli: folder: is a folder; only files can be converted\n"},
        {{"-x", "a.txt"}, "eolvert-cli: unknown option -x\n"},
        {{"-w", "-u", "a.txt"}, "eolvert-cli: -w and -u exclude each other\n"},
        {{}, "eolvert-cli: no PATH given\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        TempDir dir;
        WriteFile(dir / "a.txt", "a\n");
        MakeDirs(dir / "folder");
        const Outcome outcome = RunCli(dir, c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), c.firstLine);
        EXPECT_NE(outcome.err.find("--help"), std::string::npos);
        EXPECT_EQ(ReadFile(dir / "a.txt"), "a\n");
    }
}

TEST(EolvertCli, AnErrorEndsTheRunAndLeavesTheFilesAfterIt) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a\n");
    WriteFile(dir / "locked.txt", "b\n");
    chmod((dir / "locked.txt").c_str(), 0444);
    WriteFile(dir / "c.txt", "c\n");
    const Outcome outcome = RunCli(dir, {"-o", "list.txt", "a.txt", "locked.txt", "c.txt"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "a.txt\n");
    EXPECT_EQ(outcome.err, "eolvert-cli: Cannot create file locked.txt\n");
    EXPECT_EQ(ReadFile(dir / "a.txt"), "a\r\n");
    EXPECT_EQ(ReadFile(dir / "locked.txt"), "b\n");
    EXPECT_EQ(ReadFile(dir / "c.txt"), "c\n");
    EXPECT_EQ(ReadFile(dir / "list.txt"), "a.txt\r\n") << "the list holds what was modified";
}

TEST(EolvertCli, AListThatCannotBeCreatedStopsTheRunBeforeItStarts) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a\n");
    const Outcome outcome = RunCli(dir, {"-o", "no/such/list.txt", "a.txt"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "eolvert-cli: Cannot create file no/such/list.txt\n");
    EXPECT_EQ(ReadFile(dir / "a.txt"), "a\n");
}

TEST(EolvertCli, HelpAndVersion) {
    TempDir dir;
    const Outcome version = RunCli(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Eolvert  v1.0\n");
    const Outcome help = RunCli(dir, {"-h"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--to-windows", "--to-unix", "--save-list", "--quiet", "--sync",
                               "--help", "--version", "Exit status"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

} // namespace
