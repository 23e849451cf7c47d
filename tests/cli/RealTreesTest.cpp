// eolvert-cli on the trees people have: repositories, binary and UTF-16 files, files that need no
// change, old files and masks typed with blanks.
#include "ChildProcess.h"
#include "Git.h"
#include "Shell.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

// Runs the built tool with the temporary folder as its working directory, so relative arguments
// such as ".", "repo" or "a.txt" resolve inside it. The outcome carries the exit status, standard
// output and standard error.
ProgramOutcome RunCli(const TempDir& dir, const std::vector<std::string>& arguments) {
    return RunProgram(EOLVERT_CLI, dir.Path(), arguments);
}

// Both directions run forced over a repository and a worktree linked to it. Git's integrity check
// must then find nothing, and git status must be unchanged, so the walk has to leave git's own
// files alone without relying on the binary check.
TEST(RealTrees, GitRepositorySurvivesFolderRunsOverEverything) {
    // The test is skipped rather than failed, because every check here goes through git.
    if (!HasCommand("git"))
        GTEST_SKIP() << "git is not installed";
    TempDir dir;
    const std::string repository = dir / "repo";
    MakeDirs(repository + "/src");
    // Working files that the runs below leave as they are: no CR for -u, no LF in those without
    // a dot for -w.
    WriteFile(repository + "/a.txt", "one\ntwo\n");
    WriteFile(repository + "/README", "read me");
    WriteFile(repository + "/src/main.c", "int main() {}\n");
    Git(repository, "init -q .");
    Git(repository, "add -A");
    Git(repository, "commit -q -m first");
    Git(repository, "worktree add -q ../worktree");
    // Taken once after the worktree exists. Every run below must reproduce it exactly, including
    // the ignored entries.
    const std::string statusBefore = Git(repository, "status --porcelain --ignored");

    // Forced, so that the index and the objects are not spared for looking binary.
    const struct {
        const char* mode;
        const char* mask;
        const char* out;
    } runs[] = {
        {"-u", "*.*", ""},
        // Without a line break README keeps its bytes, which counts as modified to Windows.
        {"-w", "*.", "repo/README\nworktree/README\n"},
    };
    // The runs share one tree, -u first and then -w. Since -u changes nothing here, both start
    // from the committed contents.
    for (const auto& run : runs) {
        SCOPED_TRACE(run.mode);
        const ProgramOutcome outcome =
            RunCli(dir, {"-q", "-f", run.mode, "-m", run.mask, "repo", "worktree"});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // Standard output lists each file counted as modified, one per line, with its path as
        // reached from the folder named on the command line.
        EXPECT_EQ(outcome.out, run.out);
        EXPECT_EQ(Git(repository, "fsck --full --no-progress"), "");
        EXPECT_EQ(Git(repository, "status --porcelain --ignored"), statusBefore);
        // The worktree is checked separately because the repository's status does not cover the
        // worktree's files.
        EXPECT_EQ(Git(dir / "worktree", "status --porcelain"), "");
    }
}

TEST(RealTrees, FileNamedOnTheCommandLineIsConvertedInsideMetadataToo) {
    TempDir dir;
    MakeDirs(dir / ".git");
    WriteFile(dir / ".git/description", "text\r\n");
    // Naming the file directly converts it even though it lies under a .git folder; only the
    // folder walk passes over such folders.
    const ProgramOutcome outcome = RunCli(dir, {"-u", ".git/description"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, ".git/description\n");
    EXPECT_EQ(ReadFile(dir / ".git/description"), "text\n");
}

TEST(RealTrees, BinaryFilesAreSkippedWithAWordUnlessForced) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs inside the std::string instead of ending the literal
    // there.
    const std::string png = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10"s;
    // This is the forced result: the CR before the LF and the lone CR after the NULs are both
    // dropped.
    const std::string pngWithoutCr = "\x89PNG\n\x1A\n\0\0\0IHDR\0\0\0\x10"s;
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
        std::string pngAfter;
    } cases[] = {
        {"single file",
         {"-u", "image.png", "a.txt"},
         "a.txt\n",
         "eolvert-cli: image.png: skipped, binary\nModifyed : 1\nTotal : 1\n",
         png},
        {"folder run",
         {"-u", "-m", "*.png;*.txt", "."},
         "./a.txt\n",
         "eolvert-cli: ./image.png: skipped, binary\nModifyed : 1\nTotal : 2\n",
         png},
        {"forced",
         {"-u", "-f", "image.png", "a.txt"},
         "image.png\na.txt\n",
         "Modifyed : 2\nTotal : 2\n",
         pngWithoutCr},
        {"forced, long option",
         {"-u", "--force", "-m", "*.png", "."},
         "./image.png\n",
         "Modifyed : 1\nTotal : 1\n",
         pngWithoutCr},
    };
    // Each case gets a fresh folder, so a conversion made by an earlier case never carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "image.png", png);
        WriteFile(dir / "a.txt", "a\r\n");
        // The skip notice goes to standard error. Total counts the skipped image in the folder run
        // (Total : 2) but not when it is named (Total : 1), and Modified counts only a.txt.
        const ProgramOutcome outcome = RunCli(dir, c.arguments);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(ReadFile(dir / "image.png"), c.pngAfter);
    }
}

TEST(RealTrees, Utf16FilesRoundTrip) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string unix;
        std::string windows;
    } cases[] = {
        // "a", U+4E0D (holds the byte 0x0D), LF, "b", LF.
        {"little-endian",
         "\xFF\xFE"
         "a\0\x0D\x4E\n\0b\0\n\0"s,
         "\xFF\xFE"
         "a\0\x0D\x4E\r\0\n\0b\0\r\0\n\0"s},
        {"big-endian", "\xFE\xFF\0a\x4E\x0D\0\n\0b\0\n"s,
         "\xFE\xFF\0a\x4E\x0D\0\r\0\n\0b\0\r\0\n"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "u.txt", c.unix);
        // -w runs first and -u second, so the second run must give back the exact starting bytes.
        // The 0x0D byte inside U+4E0D must gain no LF on the way there and must not be lost on the
        // way back.
        EXPECT_EQ(RunCli(dir, {"-q", "-w", "u.txt"}).out, "u.txt\n");
        EXPECT_EQ(ReadFile(dir / "u.txt"), c.windows);
        EXPECT_EQ(RunCli(dir, {"-q", "-u", "u.txt"}).out, "u.txt\n");
        EXPECT_EQ(ReadFile(dir / "u.txt"), c.unix);
    }
}

TEST(RealTrees, FileThatNeedsNoChangeIsNotRewrittenEvenWhenReadOnly) {
    const struct {
        const char* mode;
        const char* content;
    } cases[] = {{"-u", "a\nb\n"}, {"-w", "no line break"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TempDir dir;
        WriteFile(dir / "a.txt", c.content);
        // The file is made read-only and dated in the past, and the run must still end with status
        // 0.
        chmod((dir / "a.txt").c_str(), 0444);
        // Both the access and modification times are set to 1000000000 seconds; the check at the
        // end compares against that exact value.
        const utimbuf past{1000000000, 1000000000};
        utime((dir / "a.txt").c_str(), &past);
        struct stat before {};
        stat((dir / "a.txt").c_str(), &before);
        const ProgramOutcome outcome = RunCli(dir, {c.mode, "-m", "*.txt", "."});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        struct stat after {};
        stat((dir / "a.txt").c_str(), &after);
        // An unchanged inode shows that the file was not replaced by a new one, and the unchanged
        // time shows that it was not written in place.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtime, 1000000000);
    }
}

TEST(RealTrees, FileOfTimeZeroIsConverted) {
    TempDir dir;
    WriteFile(dir / "old.txt", "a\n");
    const utimbuf epoch{0, 0};
    // A modification time of zero must not keep the file from being converted. No mode option is
    // given, and the LF becomes CR LF, so the default direction is Unix to Windows.
    utime((dir / "old.txt").c_str(), &epoch);
    const ProgramOutcome outcome = RunCli(dir, {"-m", "*.txt", "."});
    EXPECT_EQ(outcome.err, "Modifyed : 1\nTotal : 1\n");
    EXPECT_EQ(ReadFile(dir / "old.txt"), "a\r\n");
}

TEST(RealTrees, MaskItemsTypedWithBlanks) {
    const struct {
        const char* mask;
        const char* out;
    } cases[] = {
        {"*.md, *.c", "./a.c\n./b.md\n"},
        {"*.txt ,*.c\t", "./a.c\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        TempDir dir;
        for (const char* name : {"a.c", "b.md", "c.h"})
            WriteFile(dir / name, "x\n");
        // Blanks and tabs around the items are dropped before matching. c.h matches neither mask,
        // and "*.txt" matches no file in the second case, which leaves a.c alone.
        const ProgramOutcome outcome = RunCli(dir, {"-m", c.mask, "."});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, c.out);
    }
}

TEST(RealTrees, MaskWithoutPatternIsBadUsage) {
    // None of these masks yields a "*." pattern: a bare word, a file name, and separators only.
    // Each must end with status 2 before any file is touched.
    for (const char* mask : {"txt", "Makefile", ",;"}) {
        SCOPED_TRACE(mask);
        TempDir dir;
        WriteFile(dir / "a.txt", "a\n");
        const ProgramOutcome outcome = RunCli(dir, {"-m", mask, "."});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find("gives no pattern"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("\"*.EXT\""), std::string::npos) << outcome.err;
        // a.txt keeps its LF, which shows the bad mask stopped the run before the conversion could
        // add a CR.
        EXPECT_EQ(ReadFile(dir / "a.txt"), "a\n");
    }
}

} // namespace
