/*
 * Drives one scanner through small temporary trees to check what it reports and in what order.
 * Each folder is announced, then its matching files, then its sub-folders, then a done line that
 * carries the last FileFound. Other cases cover how a mask becomes sorted patterns, which names
 * match, version-control folders, locale collation, and what handlers may do mid-walk: change
 * settings, start a nested search, throw, or replace themselves.
 */
#include "treescan/TreeScan.h"

#include "ScannerTestSupport.h"
#include "Shell.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

class TreeScanTest : public ScannerTest {
protected:
    // Does not clear the log; cases that walk more than once clear it themselves.
    std::vector<std::string> Walk(const std::string& mask) {
        scanner.FileMask = mask;
        scanner.InitialDirectory = dir.Path();
        scanner.Search();
        return log.Lines;
    }
};

TEST_F(TreeScanTest, DefaultsOfANewScanner) {
    EXPECT_EQ(scanner.FileMask, "*.txt,*.doc;*.htm|*.exe");
    EXPECT_EQ(scanner._DetailesSeparator, ",");
    EXPECT_EQ(scanner._TypeOfDate, dtDateTime);
    EXPECT_FALSE(scanner._With_Detailes);
    EXPECT_TRUE(scanner.Recursive);
    EXPECT_TRUE(scanner._Time_Format.empty());
    EXPECT_TRUE(scanner.InitialDirectory.empty());
    EXPECT_TRUE(scanner.FileFound().empty());
    EXPECT_FALSE(scanner.SearchInProgress());
    // Patterns stays empty until a Search parses the mask.
    EXPECT_TRUE(scanner.Patterns().empty());
}

TEST_F(TreeScanTest, FolderAnnouncedThenItsSortedFilesThenSubFoldersThenDone) {
    WriteFile(dir / "b.txt", "");
    WriteFile(dir / "A.txt", "");
    WriteFile(dir / "x.doc", "");
    MakeDirs(dir / "S2");
    WriteFile(dir / "S2/c.txt", "");
    MakeDirs(dir / "s1");
    WriteFile(dir / "s1/d.txt", "");

    // x.doc is left out. A before b and s1 before S2 show that order ignores case. The root's done
    // line repeats the last file, T/S2/c.txt.
    EXPECT_THAT(Walk("*.txt"),
                ElementsAre("found T/", "file T/A.txt", "file T/b.txt", "found T/s1/",
                            "file T/s1/d.txt", "done T/s1/d.txt", "found T/S2/", "file T/S2/c.txt",
                            "done T/S2/c.txt", "done T/S2/c.txt"));
    // The start gains a final slash, and FileFound keeps the last entry after the walk.
    EXPECT_EQ(log.Short(scanner.InitialDirectory), "T/");
    EXPECT_EQ(log.Short(scanner.FileFound()), "T/S2/c.txt");
    EXPECT_FALSE(scanner.SearchInProgress());
}

TEST_F(TreeScanTest, MaskGivesSortedPatterns) {
    // The cases show the rules. Comma, semicolon and bar split the mask, but a space alone does
    // not. Spaces and tabs around an item are trimmed. An item is kept from its first * on, and
    // only when a dot follows that *, so a*.txt gives *.txt while readme.txt, * and **.txt give
    // none. Empty and duplicate items drop out, and sorting is by bytes, so *.TXT precedes *.txt.
    const struct {
        const char* mask;
        std::vector<std::string> patterns;
    } cases[] = {
        {"*.txt,*.doc;*.htm|*.exe", {"*.doc", "*.exe", "*.htm", "*.txt"}},
        {"*.txt, *.doc", {"*.doc", "*.txt"}},
        {"*.txt *.doc", {"*.txt *.doc"}},
        {"readme.txt", {}},
        {"*", {}},
        {"a*.txt", {"*.txt"}},
        {"**.txt", {}},
        {"*.*", {"*.*"}},
        {"*.txt;*.", {"*.", "*.txt"}},
        {"*.tar.gz", {"*.tar.gz"}},
        {"*.txt,*.txt", {"*.txt"}},
        {"*.txt,*.TXT", {"*.TXT", "*.txt"}},
        {"*.htm,,*.txt,", {"*.htm", "*.txt"}},
        {"*.md, *.c", {"*.c", "*.md"}},
        {"*.txt ,*.htm\t;\t *.c \t", {"*.c", "*.htm", "*.txt"}},
        {"*. ,*.txt", {"*.", "*.txt"}},
        {"*. txt", {"*. txt"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mask);
        Walk(testCase.mask);
        EXPECT_EQ(scanner.Patterns(), testCase.patterns);
    }
}

TEST_F(TreeScanTest, EmptyMaskKeepsThePatternsOfTheLastMask) {
    WriteFile(dir / "a.txt", "");
    WriteFile(dir / "b.htm", "");
    Walk("*.htm");
    log.Lines.clear();
    // The empty mask leaves the patterns parsed from *.htm in place, so a.txt stays unreported.
    EXPECT_THAT(Walk(""), ElementsAre("found T/", "file T/b.htm", "done T/b.htm"));
    EXPECT_THAT(scanner.Patterns(), ElementsAre("*.htm"));
}

TEST_F(TreeScanTest, ReportsWhatTheMaskSelectsOnceEach) {
    for (const char* name : {"a.txt", "b.TXT", "c.exe", "README", ".hidden.txt", "d.txt.bak",
                             "e.tar.gz", "f.", "g.text"})
        WriteFile(dir / name, "");
    // Matching ignores case (b.TXT), ? stands for one character and * for any run, and *.gz
    // matches the last extension of e.tar.gz. *.* also matches README, which has no dot, and *.
    // matches README but not f.; a file matched by two patterns is reported once.
    const struct {
        const char* mask;
        std::vector<std::string> files;
    } cases[] = {
        {"*.txt", {".hidden.txt", "a.txt", "b.TXT"}},
        {"*.txt,*.doc;*.htm|*.exe", {".hidden.txt", "a.txt", "b.TXT", "c.exe"}},
        {"*.*,*.txt",
         {".hidden.txt", "a.txt", "b.TXT", "c.exe", "d.txt.bak", "e.tar.gz", "f.", "g.text",
          "README"}},
        {"*.", {"README"}},
        {"*.t?t", {".hidden.txt", "a.txt", "b.TXT"}},
        {"*.t*t", {".hidden.txt", "a.txt", "b.TXT", "g.text"}},
        {"*.gz", {"e.tar.gz"}},
        {"*.tar.gz", {"e.tar.gz"}},
        {"readme", {}},
        {"*.md, *.txt ", {".hidden.txt", "a.txt", "b.TXT"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mask);
        log.Lines.clear();
        std::vector<std::string> expected = {"found T/"};
        for (const std::string& file : testCase.files)
            expected.push_back("file T/" + file);
        // With no file reported, the done line carries the folder itself.
        expected.push_back(testCase.files.empty() ? "done T/" : "done T/" + testCase.files.back());
        EXPECT_EQ(Walk(testCase.mask), expected);
    }
}

TEST_F(TreeScanTest, MaskWithoutPatternsStillVisitsEveryFolder) {
    WriteFile(dir / "a.txt", "");
    MakeDirs(dir / "s");
    // No pattern exists, yet s is still announced and closed, and the root's done line then
    // carries T/s/.
    EXPECT_THAT(Walk("readme.txt"),
                ElementsAre("found T/", "found T/s/", "done T/s/", "done T/s/"));
}

TEST_F(TreeScanTest, VersionControlMetadataIsNeitherEnteredNorReported) {
    // Each of these folders holds a file that the mask *.* would match, so any report from inside
    // one would show in the log.
    for (const char* folder : {".git", ".hg", ".svn", ".bzr", "_darcs", "CVS"}) {
        MakeDirs(dir / folder);
        WriteFile(dir / (std::string(folder) + "/config"), "");
    }
    // Metadata below the start is skipped too, which leaves sub with nothing to report.
    MakeDirs(dir / "sub/.git/objects");
    WriteFile(dir / "sub/.git/objects/a.txt", "");
    // A worktree's or submodule's .git is a file naming the repository.
    MakeDirs(dir / "worktree");
    // Under *.* this file would match; it is left out like the folders.
    WriteFile(dir / "worktree/.git", "gitdir: ../.git/worktrees/w\n");
    WriteFile(dir / "worktree/a.txt", "");
    // Only the exact names are metadata.
    MakeDirs(dir / ".github");
    WriteFile(dir / ".github/b.txt", "");
    WriteFile(dir / ".gitignore", "");
    MakeDirs(dir / "cvs");
    WriteFile(dir / "cvs/c.txt", "");
    EXPECT_THAT(Walk("*.*"),
                ElementsAre("found T/", "file T/.gitignore", "found T/.github/",
                            "file T/.github/b.txt", "done T/.github/b.txt", "found T/cvs/",
                            "file T/cvs/c.txt", "done T/cvs/c.txt", "found T/sub/", "done T/sub/",
                            "found T/worktree/", "file T/worktree/a.txt", "done T/worktree/a.txt",
                            "done T/worktree/a.txt"));
}

TEST_F(TreeScanTest, NamesDifferingOnlyInCaseAreBothReportedInByteOrder) {
    for (const char* name : {"b.txt", "a.txt", "B.txt", "A.txt"})
        WriteFile(dir / name, "");
    MakeDirs(dir / "s");
    MakeDirs(dir / "S");
    // Names equal after folding fall back to byte order, so upper case comes first: A before a, S
    // before s.
    EXPECT_THAT(Walk("*.txt"), ElementsAre("found T/", "file T/A.txt", "file T/a.txt",
                                           "file T/B.txt", "file T/b.txt", "found T/S/",
                                           "done T/S/", "found T/s/", "done T/s/", "done T/s/"));
}

TEST_F(TreeScanTest, NonAsciiNamesFoldAndMatchByCharacter) {
    // "É" and "é" fold alike, so "éa" sorts before "Éb" although byte order puts "É" first.
    for (const char* name : {"\xC3\x89"
                             "b.txt",
                             "\xC3\xA9"
                             "a.txt",
                             "z.txt", "\xC3\xA9.TXT"})
        WriteFile(dir / name, "");
    // z.txt comes first because é's code point lies above z's; é.TXT precedes éa.txt because the
    // dot lies below a.
    EXPECT_THAT(Walk("*.txt"), ElementsAre("found T/", "file T/z.txt", "file T/\xC3\xA9.TXT",
                                           "file T/\xC3\xA9"
                                           "a.txt",
                                           "file T/\xC3\x89"
                                           "b.txt",
                                           "done T/\xC3\x89"
                                           "b.txt"));
    log.Lines.clear();
    WriteFile(dir / "x.\xC3\xA9", "");
    WriteFile(dir / "y.ee", "");
    // ? matches the two-byte é as one character, but not the two letters of ee.
    EXPECT_THAT(Walk("*.?"), ElementsAre("found T/", "file T/x.\xC3\xA9", "done T/x.\xC3\xA9"));
}

TEST_F(TreeScanTest, OrderFollowsTheUsersCollation) {
    // A locale whose collation is not code point order (punctuation and accents weigh less than
    // letters), built here so that no installed one is needed.
    TempDir locales;
    // localedef compiles the en_US source into a folder of the test's own, and LOCPATH points the
    // C library there.
    ASSERT_EQ(std::system(("localedef -i en_US -f UTF-8 " + ShellQuoted(locales / "en_US.UTF-8")).c_str()), 0);
    setenv("LOCPATH", locales.Path().c_str(), 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    // The scanner is built while the new locale can be reached; LOCPATH is dropped before the
    // walk, so the collation must already have been taken by then.
    TTreeScanner collating;
    EventLog collatingLog(collating, dir);
    unsetenv("LOCPATH");
    for (const char* name : {"z.txt", "a_c.txt", "ab.txt", "Ab.txt", "B.txt", "\xC3\xA4.txt"})
        WriteFile(dir / name, "");
    // The upper-case mask still matches the lower-case names.
    collating.FileMask = "*.TXT";
    collating.InitialDirectory = dir.Path();
    collating.Search();
    // Case decides only a tie (Ab before ab), the underscore weighs less than a letter (ab before
    // a_c), and ä sorts among the a's, before B.
    EXPECT_THAT(collatingLog.Lines,
                ElementsAre("found T/", "file T/Ab.txt", "file T/ab.txt", "file T/a_c.txt",
                            "file T/\xC3\xA4.txt", "file T/B.txt", "file T/z.txt", "done T/z.txt"));
}

TEST_F(TreeScanTest, NotRecursiveStaysInTheStartFolder) {
    WriteFile(dir / "a.txt", "");
    MakeDirs(dir / "s");
    WriteFile(dir / "s/b.txt", "");
    scanner.Recursive = false;
    // s is not even announced.
    EXPECT_THAT(Walk("*.txt"), ElementsAre("found T/", "file T/a.txt", "done T/a.txt"));
}

TEST_F(TreeScanTest, StartFolderGainsOneFinalSlash) {
    MakeDirs(dir / "s");
    const struct {
        std::string given;
        std::string normalised;
    } cases[] = {
        {dir / "s", dir / "s/"},
        {dir / "s/", dir / "s/"},
        {dir / "s//", dir / "s//"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.given);
        scanner.InitialDirectory = testCase.given;
        scanner.Search();
        EXPECT_EQ(scanner.InitialDirectory, testCase.normalised);
    }
}

TEST_F(TreeScanTest, SettingsChangedByHandlersApplyWhereTheWalkNextReadsThem) {
    // Tree: a.txt a.htm, s1/{b.txt b.htm}, s2/{c.txt c.htm, t/d.txt}.
    WriteFile(dir / "a.txt", "");
    WriteFile(dir / "a.htm", "");
    MakeDirs(dir / "s1");
    WriteFile(dir / "s1/b.txt", "");
    WriteFile(dir / "s1/b.htm", "");
    MakeDirs(dir / "s2/t");
    WriteFile(dir / "s2/c.txt", "");
    WriteFile(dir / "s2/c.htm", "");
    WriteFile(dir / "s2/t/d.txt", "");

    // A mask set when a folder is announced already applies to it; one set for a file applies from
    // the next folder; Recursive switched off in s1 keeps s2 from descending but s2 is still
    // visited.
    scanner.OnDirectoryFound = [&](TTreeScanner& sender) {
        log.Lines.push_back("found " + log.Short(sender.FileFound()));
        if (log.Short(sender.FileFound()) == "T/s1/")
            sender.FileMask = "*.htm";
    };
    scanner.OnFileFound = [&](TTreeScanner& sender) {
        log.Lines.push_back("file " + log.Short(sender.FileFound()));
        if (log.Short(sender.FileFound()) == "T/s1/b.htm") {
            sender.FileMask = "*.txt";
            sender.Recursive = false;
        }
    };
    // a.htm is skipped at the root, s1 reports only b.htm, s2 reports c.txt, and t under s2 is
    // never announced.
    EXPECT_THAT(Walk("*.txt"),
                ElementsAre("found T/", "file T/a.txt", "found T/s1/", "file T/s1/b.htm",
                            "done T/s1/b.htm", "found T/s2/", "file T/s2/c.txt", "done T/s2/c.txt",
                            "done T/s2/c.txt"));
}

TEST_F(TreeScanTest, WhatAFolderReportsIsGatheredBeforeItsFirstFile) {
    WriteFile(dir / "a.txt", "");
    WriteFile(dir / "b.txt", "");
    scanner.OnFileFound = [&](TTreeScanner& sender) {
        log.Lines.push_back("file " + log.Short(sender.FileFound()));
        if (log.Short(sender.FileFound()) == "T/a.txt") {
            WriteFile(dir / "a2.txt", "");
            std::remove((dir / "b.txt").c_str());
            MakeDirs(dir / "new");
        }
    };
    // The listing was read before a.txt's report, so the removed b.txt is still reported, a2.txt
    // is not, and new is never entered.
    EXPECT_THAT(Walk("*.txt"),
                ElementsAre("found T/", "file T/a.txt", "file T/b.txt", "done T/b.txt"));
}

TEST_F(TreeScanTest, PumpRunsOnceAtTheStartOfEveryVisit) {
    MakeDirs(dir / "s/t");
    WriteFile(dir / "s/a.txt", "");
    scanner.ProcessMessages = [&] { log.Lines.push_back("pump"); };
    // The pump runs before each found line: once each for the root, s and s/t.
    EXPECT_THAT(Walk("*.txt"),
                ElementsAre("pump", "found T/", "pump", "found T/s/", "file T/s/a.txt", "pump",
                            "found T/s/t/", "done T/s/t/", "done T/s/t/", "done T/s/t/"));
}

TEST_F(TreeScanTest, SearchStartedFromThePumpRunsInsideTheFirstWalk) {
    MakeDirs(dir / "one");
    WriteFile(dir / "one/a.txt", "");
    WriteFile(dir / "one/a.htm", "");
    MakeDirs(dir / "two");
    WriteFile(dir / "two/b.txt", "");
    WriteFile(dir / "two/b.htm", "");
    TempDir other;
    WriteFile(other / "o.htm", "");

    bool nestedStarted = false;
    std::vector<bool> inProgressAtFiles;
    scanner.ProcessMessages = [&] {
        // At the pump before one the log holds one line; before two it holds four, so the nested
        // search starts there, and only once.
        if (nestedStarted || log.Lines.size() < 3)
            return;
        nestedStarted = true;
        scanner.FileMask = "*.htm";
        scanner.InitialDirectory = other.Path();
        scanner.Search();
    };
    // Keeps the log's handler so that the wrapper can still call it.
    const auto onFile = scanner.OnFileFound;
    scanner.OnFileFound = [&](TTreeScanner& sender) {
        onFile(sender);
        inProgressAtFiles.push_back(sender.SearchInProgress());
    };
    // The first walk resumes with the nested search's *.htm mask, so two reports b.htm instead of
    // b.txt.
    EXPECT_THAT(Walk("*.txt"),
                ElementsAre("found T/", "found T/one/", "file T/one/a.txt", "done T/one/a.txt",
                            "found " + other.Path() + "/", "file " + other.Path() + "/o.htm",
                            "done " + other.Path() + "/o.htm", "found T/two/", "file T/two/b.htm",
                            "done T/two/b.htm", "done T/two/b.htm"));
    // After the nested search the first walk goes on, but no longer counts as in progress.
    EXPECT_THAT(inProgressAtFiles, ElementsAre(true, true, false));
    // InitialDirectory keeps the nested search's start.
    EXPECT_EQ(scanner.InitialDirectory, other.Path() + "/");
}

// A type that no other code throws, so EXPECT_THROW sees only the handler's exception.
struct HandlerFailure {};

TEST_F(TreeScanTest, ExceptionFromAHandlerLeavesTheWalkAtOnce) {
    MakeDirs(dir / "s");
    WriteFile(dir / "s/a.txt", "");
    WriteFile(dir / "s/b.txt", "");
    MakeDirs(dir / "u");
    WriteFile(dir / "u/c.txt", "");
    const auto onFile = scanner.OnFileFound;
    scanner.OnFileFound = [&](TTreeScanner& sender) {
        onFile(sender);
        if (log.Short(sender.FileFound()) == "T/s/a.txt")
            throw HandlerFailure{};
    };
    scanner.FileMask = "*.txt";
    scanner.InitialDirectory = dir.Path();
    // The exception leaves Search unhandled, and no done lines follow.
    EXPECT_THROW(scanner.Search(), HandlerFailure);
    EXPECT_THAT(log.Lines, ElementsAre("found T/", "found T/s/", "file T/s/a.txt"));
    // The abandoned walk still counts as in progress and keeps its last entry.
    EXPECT_TRUE(scanner.SearchInProgress());
    EXPECT_EQ(log.Short(scanner.FileFound()), "T/s/a.txt");

    // The next search starts afresh.
    log.Lines.clear();
    scanner.OnFileFound = onFile;
    scanner.InitialDirectory = dir / "u";
    // A new Search resets that state and walks only u.
    scanner.Search();
    EXPECT_THAT(log.Lines, ElementsAre("found T/u/", "file T/u/c.txt", "done T/u/c.txt"));
    EXPECT_FALSE(scanner.SearchInProgress());
}

TEST_F(TreeScanTest, HandlerMayReplaceItsOwnEvent) {
    WriteFile(dir / "a.txt", "");
    WriteFile(dir / "b.txt", "");
    int replacedCalls = 0;
    scanner.OnFileFound = [&, padding = std::string(100, 'x')](TTreeScanner& sender) {
        // Replaces the running handler; the rest of this lambda still uses its captures, so the
        // scanner must keep the old handler alive until it returns.
        sender.OnFileFound = [&](TTreeScanner&) { ++replacedCalls; };
        log.Lines.push_back(padding.substr(0, 1)); // the captures must still be alive here
    };
    // The pump also clears itself at its first call.
    scanner.ProcessMessages = [&] { scanner.ProcessMessages = nullptr; };
    Walk("*.txt");
    // Only a.txt goes through the first handler; b.txt goes to the replacement, which logs
    // nothing.
    EXPECT_THAT(log.Lines, ElementsAre("found T/", "x", "done T/b.txt"));
    EXPECT_EQ(replacedCalls, 1);
}

TEST_F(TreeScanTest, UnsetEventsAreSkipped) {
    WriteFile(dir / "a.txt", "");
    TTreeScanner bare;
    bare.InitialDirectory = dir.Path();
    // No handler is set and the default mask applies, so a.txt is found with nothing to call.
    bare.Search();
    EXPECT_EQ(bare.FileFound(), dir / "a.txt");
}

TEST_F(TreeScanTest, PathPartIsTheTextBeforeTheFirstSeparator) {
    const struct {
        const char* entry;
        const char* separator;
        const char* pathPart;
    } cases[] = {
        {"/t/a.txt,120,718492608", ",", "/t/a.txt"},
        {"/t/s/", ",", "/t/s/"},
        {"", ",", ""},
        {"/t/a.txt;120;1", ";", "/t/a.txt"},
        {"/t/a.txt, 120, 1", ", ", "/t/a.txt"},
        {"/t/a,b.txt | 120 | 1", " | ", "/t/a,b.txt"},
        {"/t/a.txt,120,1", "", "/t/a.txt"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.entry);
        scanner._DetailesSeparator = testCase.separator;
        // The last case gives an empty separator, which PathPart treats as a comma and stores
        // back, as the final check shows.
        EXPECT_EQ(scanner.PathPart(testCase.entry), testCase.pathPart);
    }
    EXPECT_EQ(scanner._DetailesSeparator, ",");
}

} // namespace
