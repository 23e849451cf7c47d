/*
 * End-to-end tests that run eolvert-cli as a child process in temporary folders and check its exit
 * status, standard output, standard error and the files left behind. Status 0 means the run went
 * through. Status 1 means a file, list or store failed during the run. Status 2 means the run was
 * refused before it started. FolderRun and RemoveIntegration build on TempRegistry to give the
 * child a private registry. The last tests drive the child through a kill, a pseudo-terminal and a
 * closed pipe to check that files stay whole and that progress lines are drawn and cleared.
 */
#include "ChildProcess.h"
#include "TempDir.h"
#include "TempRegistry.h"
#include "settings/ContextMenuVerbs.h"
#include "settings/ExtensionsSetting.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Outcome = ProgramOutcome;

// Runs eolvert-cli in `dir` with `arguments` (no terminal, so no progress) and waits for it.
Outcome RunCli(const TempDir& dir, const std::vector<std::string>& arguments) {
    // RunProgram collects the exit status and everything written to stdout and stderr.
    return RunProgram(EOLVERT_CLI, dir.Path(), arguments);
}

// Each file named is converted; only the modified ones are printed, as given and in order, and
// counted. Each row starts from a.txt "a\n", b.txt "b\r\n" and c.txt "c\n".
TEST(EolvertCli, ConvertsEachFileAndCountsTheModifiedOnes) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
        const char* a;
        const char* b;
        const char* c;
    } cases[] = {
        {"to Windows, a file with a CR is left alone", {"a.txt", "b.txt", "./c.txt"},
         "a.txt\n./c.txt\n", "Modifyed : 2\nTotal : 2\n", "a\r\n", "b\r\n", "c\r\n"},
        {"to Unix, only files that held a CR count", {"-q", "-u", "a.txt", "b.txt", "c.txt"},
         "b.txt\n", "Modifyed : 1\nTotal : 1\n", "a\n", "b\n", "c\n"},
        {"nothing modified counts zero", {"-w", "b.txt"}, "", "Modifyed : 0\nTotal : 0\n", "a\n",
         "b\r\n", "c\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "a.txt", "a\n");
        WriteFile(dir / "b.txt", "b\r\n");
        WriteFile(dir / "c.txt", "c\n");
        const Outcome outcome = RunCli(dir, c.arguments);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(ReadFile(dir / "a.txt"), c.a);
        EXPECT_EQ(ReadFile(dir / "b.txt"), c.b);
        EXPECT_EQ(ReadFile(dir / "c.txt"), c.c);
    }
}

TEST(EolvertCli, DoubleDashReachesAFileNamedLikeAnOption) {
    TempDir dir;
    WriteFile(dir / "-u.txt", "a\n");
    // Without "--", "-u.txt" would be parsed as options; the default direction then gives the file
    // CR LF.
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
    // The old list is longer than the new one, so the result shows that the list is truncated, not
    // overwritten in place.
    WriteFile(dir / "list.txt", "old list, much longer than the new one\n");
    const Outcome outcome = RunCli(dir, {"-o", "list.txt", "a.txt", "b.txt", "c.txt"});
    EXPECT_EQ(outcome.status, 0);
    // Only a.txt and c.txt are listed, since b.txt was already CR LF; each line ends in CR LF.
    EXPECT_EQ(ReadFile(dir / "list.txt"), "a.txt\r\nc.txt\r\n");
}

TEST(EolvertCli, BadUsageConvertsNothing) {
    const struct {
        std::vector<std::string> arguments;
        const char* firstLine;
    } cases[] = {
        {{"a.txt", "missing.txt"}, "eolvert-cli: missing.txt: no such file or folder\n"},
        {{"-m", "", "folder"}, "eolvert-cli: option -m needs a value\n"},
        {{"-y", "a.txt"}, "eolvert-cli: unknown option -y\n"},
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
        // Cuts stderr after its first newline; if there is none, npos + 1 wraps to 0 and the empty
        // prefix fails the comparison.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), c.firstLine);
        // Every usage error points to --help.
        EXPECT_NE(outcome.err.find("--help"), std::string::npos);
        EXPECT_EQ(ReadFile(dir / "a.txt"), "a\n");
    }
}

// A read-only file (refused even to root) in the middle of a run of single files.
TEST(EolvertCli, AFileThatCannotBeDoneIsNamedAndTheRunGoesOnUnlessToldToStop) {
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* out;
        const char* err;
        const char* lastContent;
        const char* list;
    } cases[] = {
        {"keep going",
         {},
         "a.txt\nc.txt\n",
         "eolvert-cli: locked.txt: Cannot create file locked.txt\nModifyed : 2\nTotal : 2\n",
         "c\r\n",
         "a.txt\r\nc.txt\r\n"},
        {"stop on error",
         {"--stop-on-error"},
         "a.txt\n",
         "eolvert-cli: locked.txt: Cannot create file locked.txt\n",
         "c\n",
         "a.txt\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "a.txt", "a\n");
        WriteFile(dir / "locked.txt", "b\n");
        chmod((dir / "locked.txt").c_str(), 0444);
        WriteFile(dir / "c.txt", "c\n");
        std::vector<std::string> arguments = c.options;
        // The case's options come first, followed by the same list and file arguments for every
        // case.
        for (const char* argument : {"-o", "list.txt", "a.txt", "locked.txt", "c.txt"})
            arguments.push_back(argument);
        const Outcome outcome = RunCli(dir, arguments);
        // Both cases exit with 1 because a file failed.
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(ReadFile(dir / "a.txt"), "a\r\n");
        EXPECT_EQ(ReadFile(dir / "locked.txt"), "b\n");
        EXPECT_EQ(ReadFile(dir / "c.txt"), c.lastContent);
        EXPECT_EQ(ReadFile(dir / "list.txt"), c.list) << "the list holds what was modified";
    }
}

// A full disk, as the file size limit gives it, names the file it happened on.
TEST(EolvertCli, AWriteThatFailsNamesItsFileAndTheRunGoesOn) {
    TempDir dir;
    WriteFile(dir / "big.txt", std::string(100, '\n'));
    WriteFile(dir / "small.txt", "s\n");
    const Outcome outcome =
        RunProgram(EOLVERT_CLI, dir.Path(), {"big.txt", "small.txt"}, [] { LimitFileSize(150); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "small.txt\n");
    EXPECT_EQ(outcome.err, "eolvert-cli: big.txt: Stream write error\nModifyed : 1\nTotal : 1\n");
    // The failed file keeps its old content whole.
    EXPECT_EQ(ReadFile(dir / "big.txt"), std::string(100, '\n'));
    EXPECT_EQ(ReadFile(dir / "small.txt"), "s\r\n");
}

TEST(EolvertCli, AListThatCannotBeWrittenFailsTheRunWithoutCounts) {
    TempDir dir;
    // A 54-character name gives a list line of 56 bytes with CR LF, over the 48-byte limit.
    const std::string name = std::string(50, 'a') + ".txt";
    WriteFile(dir / name, "a\n");
    // Room for the converted file and the error message, not for the list's line; the printed
    // path goes where no limit applies.
    const Outcome outcome = RunProgram(EOLVERT_CLI, dir.Path(), {"-o", "list.txt", name}, [] {
        LimitFileSize(48);
        // The limit applies to regular files, so stdout is sent to /dev/null, where the path
        // printed there does not fail first.
        dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
    });
    EXPECT_EQ(outcome.status, 1);
    // A failed list write ends the run with status 1 and no counts, after the file itself was
    // converted.
    EXPECT_EQ(outcome.err, "eolvert-cli: list.txt: Stream write error\n");
    EXPECT_EQ(ReadFile(dir / name), "a\r\n");
}

TEST(EolvertCli, AListThatCannotBeCreatedStopsTheRunBeforeItStarts) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a\n");
    const Outcome outcome = RunCli(dir, {"-o", "no/such/list.txt", "a.txt"});
    EXPECT_EQ(outcome.status, 1);
    // The list is created before any file is touched, so a missing folder stops the run with a.txt
    // unchanged.
    EXPECT_EQ(outcome.err, "eolvert-cli: no/such/list.txt: Cannot create file no/such/list.txt\n");
    EXPECT_EQ(ReadFile(dir / "a.txt"), "a\n");
}

// A tree whose walk order differs from the order of creation and from plain byte order.
class FolderRun : public TempRegistry {
protected:
    // The tree holds matching and non-matching extensions and a CR LF file (Y.htm). Its folders A
    // and b sort differently with and without regard to case, and a link leads out of the tree.
    void SetUp() override {
        MakeDirs(dir / "tree/b");
        MakeDirs(dir / "tree/A/deep");
        MakeDirs(dir / "outside");
        WriteFile(dir / "tree/z.txt", "z\n");
        WriteFile(dir / "tree/Y.htm", "y\r\n");
        WriteFile(dir / "tree/x.doc", "x\n");
        WriteFile(dir / "tree/b/1.txt", "1\n");
        WriteFile(dir / "tree/A/2.md", "2\n");
        WriteFile(dir / "tree/A/deep/3.TXT", "3\n");
        WriteFile(dir / "outside/4.txt", "4\n");
        // The link target is resolved from tree/b, so it points at dir/outside.
        ASSERT_EQ(symlink("../outside", (dir / "tree/b/link").c_str()), 0);
    }

    TempDir dir;
};

TEST_F(FolderRun, ConvertsTheMatchingFilesInWalkOrderAndCountsEachFound) {
    // Total 4 counts the found files z.txt, Y.htm, 3.TXT and 1.txt; Y.htm is not printed because
    // it already holds a CR.
    const Outcome outcome = RunCli(dir, {"-w", "-m", "*.txt;*.htm", "tree"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "tree/z.txt\ntree/A/deep/3.TXT\ntree/b/1.txt\n")
        << "files before sub-folders, names sorted without regard to case";
    EXPECT_EQ(outcome.err, "Modifyed : 3\nTotal : 4\n") << "Y.htm is found but holds a CR";
    EXPECT_EQ(ReadFile(dir / "tree/z.txt"), "z\r\n");
    EXPECT_EQ(ReadFile(dir / "tree/Y.htm"), "y\r\n");
    EXPECT_EQ(ReadFile(dir / "tree/x.doc"), "x\n");
    EXPECT_EQ(ReadFile(dir / "tree/A/2.md"), "2\n");
    EXPECT_EQ(ReadFile(dir / "outside/4.txt"), "4\n") << "a link to a folder is not followed";
}

TEST_F(FolderRun, FilesAndFoldersMixAndAddUp) {
    WriteFile(dir / "single.txt", "s\r\n");
    // single.txt is named directly and converted although the mask is "*.htm". The trailing slash
    // in "tree/" does not double the separator, and tree/A holds no .htm file, so Total is 2.
    const Outcome outcome = RunCli(dir, {"-u", "-m", "*.htm", "single.txt", "tree/", "tree/A"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "single.txt\ntree/Y.htm\n");
    EXPECT_EQ(outcome.err, "Modifyed : 2\nTotal : 2\n");
    EXPECT_EQ(ReadFile(dir / "tree/Y.htm"), "y\n");
}

TEST_F(FolderRun, WithoutAMaskTheStoredOneServesAndIsNotWritten) {
    const struct {
        const char* name;
        const char* stored; // nullptr: nothing stored
        const char* out;
    } cases[] = {
        // The two masks take files apart, so the cases can share one tree.
        {"nothing stored", nullptr, "tree/z.txt\ntree/A/deep/3.TXT\ntree/b/1.txt\n"},
        {"a stored mask", "*.md|*.doc", "tree/x.doc\ntree/A/2.md\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With nothing stored, the store is left empty, so the run falls back on the mask it uses
        // when none is stored.
        if (c.stored)
            SaveExtensions(EolvertSettingsStore(), c.stored);
        // The hive is compared before and after the run to show the mask is read but never written
        // back.
        const std::string storedBefore = Hive("HKEY_CURRENT_USER");
        const Outcome outcome = RunCli(dir, {"tree"});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(Hive("HKEY_CURRENT_USER"), storedBefore);
    }
}

TEST_F(FolderRun, AStoreThatCannotBeReadConvertsNothing) {
    const struct {
        const char* name;
        const char* hive;
        int status;
        const char* firstLine;
    } cases[] = {
        {"a value that is not a text",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert\\General]\n\"Extensions\"="
         "dword:00000001\n",
         1, "eolvert-cli: Invalid data type for 'Extensions'\n"},
        {"a damaged file", "REGEDIT4\n\n[Software\\Ostrel", 1, nullptr},
        {"an empty stored mask",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert\\General]\n\"Extensions\"="
         "\"\"\n",
         2,
         "eolvert-cli: the stored mask is empty; give one with -m: a mask is items \"*.EXT\" "
         "separated by \",\", \";\" or \"|\", as in \"*.txt,*.htm\"\n"},
        {"a stored mask that gives no pattern",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert\\General]\n\"Extensions\"="
         "\"txt\"\n",
         2,
         "eolvert-cli: the stored mask \"txt\" gives no pattern; give one with -m: a mask is "
         "items \"*.EXT\" separated by \",\", \";\" or \"|\", as in \"*.txt,*.htm\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHive("HKEY_CURRENT_USER", c.hive);
        WriteFile(dir / "single.txt", "s\n");
        const Outcome outcome = RunCli(dir, {"single.txt", "tree"});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, "");
        // With no expected first line, only the hive's path has to appear in the message.
        if (c.firstLine)
            EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), c.firstLine);
        else
            EXPECT_NE(outcome.err.find(HivePath("HKEY_CURRENT_USER")), std::string::npos)
                << outcome.err;
        // Nothing is converted, not even the file named before the folder, and the stored hive is
        // left exactly as seeded.
        EXPECT_EQ(ReadFile(dir / "single.txt"), "s\n");
        EXPECT_EQ(ReadFile(dir / "tree/z.txt"), "z\n");
        EXPECT_EQ(Hive("HKEY_CURRENT_USER"), c.hive);
    }
}

// The list is written as the run goes; converting it would cost the lines written before.
TEST_F(FolderRun, TheSavedListIsNeitherConvertedNorCounted) {
    const Outcome outcome =
        RunCli(dir, {"-u", "-m", "*.txt;*.htm", "-o", "tree/b/list.txt", "tree"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "Modifyed : 1\nTotal : 4\n");
    EXPECT_EQ(ReadFile(dir / "tree/b/list.txt"), "tree/Y.htm\r\n");
}

TEST_F(FolderRun, AFileThatCannotBeDoneIsNamedAndTheWalkGoesOnUnlessToldToStop) {
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* out;
        const char* err;
        const char* afterIt;
    } cases[] = {
        {"keep going",
         {},
         "tree/z.txt\ntree/b/1.txt\n",
         "eolvert-cli: tree/A/deep/3.TXT: Cannot create file tree/A/deep/3.TXT\n"
         "Modifyed : 2\nTotal : 3\n",
         "1\r\n"},
        {"stop on error",
         {"--stop-on-error"},
         "tree/z.txt\n",
         "eolvert-cli: tree/A/deep/3.TXT: Cannot create file tree/A/deep/3.TXT\n",
         "1\n"},
    };
    // The lock is set once, while z.txt and 1.txt are rewritten in each case so that both cases
    // start from LF.
    chmod((dir / "tree/A/deep/3.TXT").c_str(), 0444);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "tree/z.txt", "z\n");
        WriteFile(dir / "tree/b/1.txt", "1\n");
        std::vector<std::string> arguments = c.options;
        for (const char* argument : {"-m", "*.txt", "tree"})
            arguments.push_back(argument);
        const Outcome outcome = RunCli(dir, arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(ReadFile(dir / "tree/A/deep/3.TXT"), "3\n");
        EXPECT_EQ(ReadFile(dir / "tree/b/1.txt"), c.afterIt);
    }
}

// The stored mask is read even where the registry may not be written: a file that grants write
// permission to nobody (which root is refused too), or a link to such a file.
TEST_F(FolderRun, AStoredMaskThatMayNotBeWrittenIsStillUsed) {
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "through a link" : "the file itself");
        const std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert\\"
                                 "General]\n\"Extensions\"=\"*.md\"\n";
        const std::string hive = HivePath("HKEY_CURRENT_USER");
        // The hive is removed so a link can take its place; StoreHive rewrites it in the other
        // case.
        std::filesystem::remove(hive);
        if (throughLink) {
            WriteFile(configHome / "dotfile.reg", text);
            chmod((configHome / "dotfile.reg").c_str(), 0444);
            MakeDirs(configHome / "eolvert/registry");
            ASSERT_EQ(symlink((configHome / "dotfile.reg").c_str(), hive.c_str()), 0);
        } else {
            StoreHive("HKEY_CURRENT_USER", text);
            chmod(hive.c_str(), 0444);
        }
        WriteFile(dir / "tree/A/2.md", "2\n");
        // Only A/2.md matches the stored "*.md", and z.txt staying LF shows the stored mask
        // replaced the one used when none is stored.
        const Outcome outcome = RunCli(dir, {"-q", "tree"});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "tree/A/2.md\n");
        EXPECT_EQ(ReadFile(dir / "tree/z.txt"), "z\n");
    }
}

TEST(EolvertCli, HelpAndVersion) {
    TempDir dir;
    const Outcome version = RunCli(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    // --version prints the same text the window uses as its error caption.
    EXPECT_EQ(version.out, "Eolvert  v1.0\n");
    const Outcome help = RunCli(dir, {"-h"});
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--to-windows", "--to-unix", "--normalize", "--check", "--dry-run", "--info", "--mask",
          "--force", "--save-list", "--quiet", "--keep-date", "--null", "--sync", "--help",
          "--version", "--remove-integration", "Exit status"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// What the window put in place for file managers: the folder verb, the verbs of the mask "*.txt"
// and the entries that mirror them.
class RemoveIntegration : public TempRegistry {
protected:
    void SetUp() override {
        // .txt maps to txtfile, so registering the verbs for ".txt" puts one under txtfile\Shell.
        StoreHive("HKEY_CLASSES_ROOT", "REGEDIT4\n[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n");
        RegisterFolderVerb("/usr/bin/eolvert");
        SaveExtensions(EolvertSettingsStore(), "*.txt");
        RegisterFileTypeVerbs({".txt"}, "/usr/bin/eolvert");
    }

    /// The lines that report the file managers' entries removed.
    std::string RemovedEntries() const {
        std::string lines;
        for (const std::string& file : entryFiles)
            lines += "removed " + file + "\n";
        return lines;
    }

    TempDir dir;
};

TEST_F(RemoveIntegration, SaysWhatItRemovedAndLeavesNothingBehind) {
    ASSERT_TRUE(std::filesystem::exists(serviceMenu));
    const Outcome outcome = RunCli(dir, {"--remove-integration"});
    EXPECT_EQ(outcome.status, 0);
    // The entry files are reported first, then the folder verb, then the file type verb of the
    // stored mask.
    EXPECT_EQ(outcome.out, RemovedEntries() +
                               "removed HKEY_CLASSES_ROOT\\Directory\\shell\\Ostrel.Eolvert"
                               "\nremoved HKEY_CLASSES_ROOT\\txtfile\\Shell\\Eolvert\n");
    EXPECT_EQ(outcome.err, "");
    // No section ending in "Eolvert]" remains, which covers both the folder verb and the txtfile
    // verb.
    EXPECT_EQ(Hive("HKEY_CLASSES_ROOT").find("Eolvert]"), std::string::npos);
    for (const std::string& file : entryFiles)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;

    // A second run finds nothing and still succeeds.
    const Outcome again = RunCli(dir, {"--remove-integration"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "nothing to remove\n");
}

TEST_F(RemoveIntegration, AKeyThatMayNotBeDeletedEndsItWithAnError) {
    // A read-only classes hive: the entry files are still removed and reported, and the first key
    // that cannot be deleted ends the run with status 1.
    chmod(HivePath("HKEY_CLASSES_ROOT").c_str(), 0444);
    const Outcome outcome = RunCli(dir, {"--remove-integration"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, RemovedEntries());
    EXPECT_EQ(outcome.err, "eolvert-cli: Cannot remove key "
                           "HKEY_CLASSES_ROOT\\Directory\\shell\\Ostrel.Eolvert\n");
}

TEST_F(RemoveIntegration, TakesNoPath) {
    const Outcome outcome = RunCli(dir, {"--remove-integration", "."});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "eolvert-cli: --remove-integration takes no PATH\n"
                           "Try 'eolvert-cli --help' for more information.\n");
    // The usage error comes before any removal, so the service menu entry is still there.
    EXPECT_TRUE(std::filesystem::exists(serviceMenu));
}

// True when `path` holds `expected` byte for byte; reads in small pieces, since fresh memory for
// large files is slow to come by.
bool HoldsExactly(const std::string& path, const std::string& expected) {
    // Each 64 KiB piece is compared against `expected` at its offset, and the loop stops at the
    // first mismatch. A file longer than expected fails because its extra bytes are compared
    // against an empty tail. A shorter file fails the final size check.
    const int file = open(path.c_str(), O_RDONLY);
    char piece[1 << 16];
    std::size_t offset = 0;
    bool same = true;
    for (ssize_t got; same && (got = read(file, piece, sizeof piece)) > 0;
         offset += static_cast<std::size_t>(got))
        same = expected.compare(offset, static_cast<std::size_t>(got), piece,
                                static_cast<std::size_t>(got)) == 0;
    close(file);
    return same && offset == expected.size();
}

// How far the new content of a file in `folder` has been written by the process `child`: the
// position of a descriptor it holds open on a file of `folder` other than `original` (the new file,
// named or not); none while it holds no such descriptor.
std::optional<std::uint64_t> NewContentWritten(pid_t child, const std::string& folder,
                                               const std::string& original) {
    // Each entry under /proc/<pid>/fd is a link to what that descriptor has open.
    const std::string descriptors = "/proc/" + std::to_string(child) + "/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // Skips descriptors outside `folder` and the one on the original file, which leaves the
        // file holding the new content.
        if (error || !target.starts_with(folder + "/") || target == original)
            continue;
        // The first line of fdinfo is "pos:" followed by the descriptor's current offset.
        std::ifstream info("/proc/" + std::to_string(child) + "/fdinfo/" +
                           entry.path().filename().string());
        std::string key;
        std::uint64_t position = 0;
        if (info >> key >> position && key == "pos:")
            return position;
    }
    return std::nullopt;
}

// A kill that lands while the new content is being written leaves the old content whole, and no
// other file beside it. (Kills at random moments of long runs: the interruption stress test.)
TEST(EolvertCli, KilledWhileWritingLeavesTheOldContentWhole) {
    TempDir dir;
    MakeDirs(dir / "data");
    const std::string folder = dir / "data";
    const std::string path = folder + "/a.txt";
    std::string oldContent;
    // About 32 MiB of numbered lines, so the write lasts long enough to be caught in the middle.
    oldContent.reserve(33u << 20);
    for (int line = 0; oldContent.size() < (32u << 20); ++line)
        oldContent += "line " + std::to_string(line) + "\n";

    int landed = 0;
    // Up to 10 attempts, stopping after 3 kills have landed, since a fast run may end before the
    // poll sees it mid-write.
    for (int attempt = 0; attempt < 10 && landed < 3; ++attempt) {
        WriteFile(path, oldContent);
        const pid_t child = fork();
        // The child silences its output and replaces itself with eolvert-cli.
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            ExecProgram(EOLVERT_CLI, {"-q", path});
        }
        bool midWrite = false;
        int status = 0;
        // Polls until the child exits or shows a partial write. The new content is longer than the
        // old, so a position above 0 and below the old size is always mid-write.
        while (!midWrite && waitpid(child, &status, WNOHANG) == 0) {
            const std::optional<std::uint64_t> written = NewContentWritten(child, folder, path);
            midWrite = written && *written > 0 && *written < oldContent.size();
        }
        if (midWrite) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ++landed;
            SCOPED_TRACE(landed);
            // The path must still hold the old content byte for byte, and the folder nothing but
            // a.txt.
            EXPECT_TRUE(HoldsExactly(path, oldContent)) << "mixed or truncated";
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                    std::filesystem::directory_iterator()),
                      1)
                << "only a.txt is left";
        }
    }
    EXPECT_GT(landed, 0) << "no kill landed while the new content was being written";
}

// On a terminal the progress line is drawn (naming the file, or the folder being walked) and
// cleared again, and -q keeps it away.
TEST(EolvertCli, ProgressOnlyOnATerminalAndNotWithQuiet) {
    for (const bool folderRun : {false, true}) {
        for (const bool quiet : {false, true}) {
            SCOPED_TRACE(std::string(folderRun ? "folder run" : "file run") +
                         (quiet ? ", -q" : ""));
            TempDir dir;
            WriteFile(dir / "a.txt", "a\n");
            const std::string target = folderRun ? dir.Path() : dir / "a.txt";
            // forkpty gives the child a pseudo-terminal as stdin, stdout and stderr, so the CLI
            // sees a terminal.
            int terminal = -1;
            // Wide enough for the whole line, however long the temporary folder's name.
            winsize size{};
            size.ws_col = 1000;
            const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
            // -w in place of -q keeps the argument count the same and sets the default direction
            // explicitly.
            if (child == 0)
                ExecProgram(EOLVERT_CLI, {quiet ? "-q" : "-w", "-m", "*.txt", target});
            std::string shown;
            char chunk[256];
            // Reads until the child closes its side of the terminal and read returns 0 or an
            // error.
            for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;)
                shown.append(chunk, static_cast<std::size_t>(got));
            close(terminal);
            waitpid(child, nullptr, 0);
            // A drawing starts with CR and an erase to the end of the line, then shows zero counts
            // and the target.
            const std::string progress = "\r\033[KModifyed : 0  Total : 0  " + target;
            EXPECT_EQ(shown.find(progress) != std::string::npos, !quiet) << shown;
            // The terminal turns each "\n" into "\r\n"; ending with the counts shows the last
            // progress drawing was erased before them.
            const std::string end = "Modifyed : 1\r\nTotal : 1\r\n";
            ASSERT_GE(shown.size(), end.size());
            EXPECT_EQ(shown.substr(shown.size() - end.size()), end)
                << "the progress line was cleared";
        }
    }
}

// However narrow the terminal, the progress line never fills its last column, and the run goes
// through.
TEST(EolvertCli, ProgressFitsEveryTerminalWidth) {
    for (const unsigned short width : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(width);
        TempDir dir;
        MakeDirs(dir / "a long folder name");
        // Already with CR LF, so that no modified path comes between the drawings and the counts.
        WriteFile(dir / "a long folder name/a.txt", "a\r\n");
        int terminal = -1;
        const winsize size{24, width, 0, 0};
        const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
        if (child == 0)
            ExecProgram(EOLVERT_CLI, {"-m", "*.txt", dir.Path()});
        std::string shown;
        char chunk[256];
        for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;)
            shown.append(chunk, static_cast<std::size_t>(got));
        close(terminal);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
        // Each drawing starts by clearing the line; what follows the last one is the counts.
        const std::string clear = "\r\033[K";
        std::vector<std::string> drawn;
        // Splits the output at each clear sequence: every piece but the last is one drawing, and
        // the last is the final counts.
        for (std::size_t at = shown.find(clear); at != std::string::npos;) {
            const std::size_t next = shown.find(clear, at + clear.size());
            drawn.push_back(shown.substr(at + clear.size(), next - at - clear.size()));
            at = next;
        }
        ASSERT_GE(drawn.size(), 2u) << shown;
        EXPECT_EQ(drawn.back(), "Modifyed : 0\r\nTotal : 1\r\n");
        // For width 1 this means every drawing is empty, so the cursor never reaches the last
        // column.
        for (std::size_t i = 0; i + 1 < drawn.size(); ++i)
            EXPECT_LE(drawn[i].size(), width - 1u) << drawn[i];
    }
}

// "| head -1": the reader goes away after the first line. The run ends cleanly at the next file
// it would list, and every file is whole, old or new.
TEST(EolvertCli, AReaderOfStdoutThatGoesAwayEndsTheRunWithEveryFileWhole) {
    TempDir dir;
    MakeDirs(dir / "tree");
    // 3000 files make the run outlast a reader that leaves after the first line.
    constexpr int files = 3000;
    for (int i = 0; i < files; ++i)
        WriteFile(dir / ("tree/file-" + std::to_string(i) + ".txt"), "line\n");
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    // dup2 does not carry MFD_CLOEXEC to the new descriptor, so stderr survives exec while the
    // memfd's own descriptor closes.
    const int err = memfd_create("stderr", MFD_CLOEXEC);
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(channel[0]);
        close(channel[1]);
        ExecProgram(EOLVERT_CLI, {"-q", "-m", "*.txt", dir / "tree"});
    }
    // The parent closes the write end so only the child holds it.
    close(channel[1]);
    char byte = 0;
    // Reads one byte at a time up to the first newline, as head -1 does.
    while (read(channel[0], &byte, 1) == 1 && byte != '\n') {
    }
    // With no reader left, the child's next write to stdout fails.
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The child must exit with status 1 rather than be ended by SIGPIPE.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string message(256, '\0');
    // pread at offset 0, because the child's writes moved the offset that both descriptors share.
    message.resize(static_cast<std::size_t>(pread(err, message.data(), message.size(), 0)));
    close(err);
    EXPECT_EQ(message, "eolvert-cli: standard output: Stream write error\n");
    int converted = 0;
    for (int i = 0; i < files; ++i) {
        const std::string content = ReadFile(dir / ("tree/file-" + std::to_string(i) + ".txt"));
        // Each file holds either the old content or the converted content, never anything in
        // between.
        EXPECT_TRUE(content == "line\n" || content == "line\r\n") << i;
        converted += content == "line\r\n";
    }
    // Some files were converted before the reader left, and not all, so the run stopped.
    EXPECT_GT(converted, 0);
    EXPECT_LT(converted, files) << "the run went on without a reader";
    // The folder holds exactly the 3000 files, so no other file was left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "tree"),
                            std::filesystem::directory_iterator()),
              files)
        << "nothing left beside the files";
}

} // namespace
