// Which files eolvert-cli takes and in which direction: names excluded with -x, git's list of a
// work tree with --git, and the line ends that .editorconfig files declare with --editorconfig.
#include "ChildProcess.h"
#include "Git.h"
#include "Shell.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// Runs eolvert-cli with dir as its working folder, so the relative names in each test's arguments
// and expected output resolve there; the preparation step handed to RunProgram calls IsolateGit on
// that same folder for every test in this file.
ProgramOutcome RunCli(const TempDir& dir, const std::vector<std::string>& arguments) {
    return RunProgram(EOLVERT_CLI, dir.Path(), arguments, [&dir] { IsolateGit(dir.Path()); });
}

TEST(FileSelection, ExcludedNamesAreNeitherWalkedNorConvertedAtAnyDepth) {
    // In the first case, *.min.txt also drops src/gen/d.MIN.txt and node_modules also drops
    // src/gen/deep/Node_Modules. In the last case, src/b.txt is hidden from the walk of "." yet
    // still converted because it is named directly, and it is printed without the ./ prefix.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* out;
    } cases[] = {
        {"a folder and a file pattern, at every depth, case ignored",
         {"-x", "node_modules", "-x", "*.min.txt", "."},
         "./a.txt\n./src/b.txt\n./src/gen/c.txt\n"},
        {"a folder in the middle, long option",
         {"--exclude=gen", "."},
         "./a.min.txt\n./a.txt\n./node_modules/x.txt\n./src/b.txt\n./src/node_modules/y.txt\n"},
        {"a question mark", {"-x", "?.txt", "."}, "./a.min.txt\n./src/gen/d.MIN.txt\n"},
        {"a file PATH is taken as given",
         {"-x", "src", "-x", "a.txt", ".", "src/b.txt"},
         "./a.min.txt\n./node_modules/x.txt\nsrc/b.txt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const char* file :
             {"a.txt", "a.min.txt", "node_modules/x.txt", "src/b.txt", "src/node_modules/y.txt",
              "src/gen/c.txt", "src/gen/d.MIN.txt", "src/gen/deep/Node_Modules/z.txt"}) {
            const std::string path = dir / file;
            // Every path here has a '/' after dir, so rfind always finds one; for a.txt the folder
            // made is dir itself.
            MakeDirs(path.substr(0, path.rfind('/')));
            WriteFile(path, "a\r\n");
        }
        std::vector<std::string> arguments{"-q", "-u", "-m", "*.txt"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramOutcome outcome = RunCli(dir, arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, c.out);
    }
}

// A work tree at dir/repo: tracked, untracked, ignored (three ways) and deleted files, a submodule,
// a name with a newline and one that is not UTF-8, each tricky name in a folder of its own so that
// the walk's order does not hang on the locale. Every file holds a CR LF.
void MakeRepository(const TempDir& dir) {
    // A separate repository is committed first, so that it can be added below as the submodule lib
    // with a commit to point at.
    const std::string repository = dir / "repo";
    const std::string library = dir / "library";
    MakeDirs(library);
    WriteFile(library + "/s.txt", "a\r\n");
    for (const char* step : {"init -q .", "add -A", "commit -q -m library"})
        Git(library, step);

    for (const char* folder : {"build", "nl", "raw", "src"})
        MakeDirs(repository + "/" + folder);
    WriteFile(repository + "/.gitignore", "build/\n*.log.txt\n");
    WriteFile(repository + "/src/.gitignore", "local.txt\n");
    for (const std::string file : {"a.txt", "gone.txt", "nl/new\nline.txt", "raw/caf\xE9.txt",
                                   "src/b.txt", "build/out.txt", "src/local.txt", "x.log.txt"})
        WriteFile(repository + "/" + file, "a\r\n");
    // add -A stages everything except what the two .gitignore files cover, so build/out.txt,
    // src/local.txt and x.log.txt stay untracked and ignored.
    for (const char* step : {"init -q .", "add -A", "commit -q -m first"})
        Git(repository, step);
    // A relative URL, so that the repository may lie under a relative TMPDIR.
    Git(repository, "-c protocol.file.allow=always submodule add -q ../library lib");
    Git(repository, "commit -q -m submodule");
    // lib/s.txt is the submodule's own committed file, rewritten with CR LF so that a run on
    // repo/lib has something to convert.
    WriteFile(repository + "/lib/s.txt", "a\r\n");
    // gone.txt stays in the last commit but no longer exists on disk, and no case expects it in
    // any output.
    std::remove((repository + "/gone.txt").c_str());
    // u.txt is untracked but not ignored, so --git takes it; it appears right after a.txt in the
    // expected lists.
    WriteFile(repository + "/u.txt", "a\r\n");
    // The third ignore way: the repository's own exclude file, which is not committed.
    WriteFile(repository + "/.git/info/exclude", "mine.txt\n");
    WriteFile(repository + "/mine.txt", "a\r\n");
}

// The lib submodule's s.txt is missing from the whole-tree case and is found only when repo/lib is
// the start folder. That is why the count is 5 for repo and 1 for repo/lib.
TEST(FileSelection, GitTakesTrackedAndUntrackedFilesInTheWalksOrder) {
    if (!HasCommand("git"))
        GTEST_SKIP() << "git is not installed";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        const char* counts;
    } cases[] = {
        {"the work tree",
         {"repo"},
         "repo/a.txt\nrepo/u.txt\nrepo/nl/new\nline.txt\nrepo/raw/caf\xE9.txt\nrepo/src/b.txt\n",
         "Modifyed : 5\nTotal : 5\n"},
        {"a folder inside it", {"repo/src/"}, "repo/src/b.txt\n", "Modifyed : 1\nTotal : 1\n"},
        {"the submodule's own list", {"repo/lib"}, "repo/lib/s.txt\n", "Modifyed : 1\nTotal : 1\n"},
        {"with an exclusion",
         {"-x", "nl", "repo"},
         "repo/a.txt\nrepo/u.txt\nrepo/raw/caf\xE9.txt\nrepo/src/b.txt\n",
         "Modifyed : 4\nTotal : 4\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        MakeRepository(dir);
        std::vector<std::string> arguments{"-u", "--git", "-m", "*.txt"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramOutcome outcome = RunCli(dir, arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.counts);
        // Ignored files must never be converted, whichever start folder or exclusion a case uses.
        for (const char* ignored : {"build/out.txt", "src/local.txt", "x.log.txt", "mine.txt"})
            EXPECT_EQ(ReadFile(dir / ("repo/" + std::string(ignored))), "a\r\n") << ignored;
    }
}

// With -m *.*, the walk of proj takes ten files, including both .editorconfig files; single.txt is
// hidden from that walk by -x. The explicit path adds one, so Total is 11. Seven files change,
// while notes.xyz, old.txt and the two .editorconfig files keep their bytes.
TEST(FileSelection, EditorConfigGivesEachFileItsDirection) {
    TempDir dir;
    // Above the project's root: never read for its files.
    WriteFile(dir / ".editorconfig", "[*]\nend_of_line = crlf\n");
    MakeDirs(dir / "proj/sub");
    // root = true is what makes this file the top of the search for every file under proj.
    WriteFile(dir / "proj/.editorconfig", "root = true\n"
                                          "[*.{txt,md}]\nend_of_line = lf\n"
                                          "[*.{bat,cmd}]\nend_of_line = CRLF\n"
                                          "[sub/keep.md]\nend_of_line = crlf\n");
    WriteFile(dir / "proj/sub/.editorconfig", "[*.txt]\nend_of_line = crlf\n"
                                              "[old.txt]\nend_of_line = cr\n");
    const struct {
        const char* file;
        const char* before;
        const char* after;
    } files[] = {
        {"a.txt", "a\r\n", "a\n"},          // lf
        {"run.bat", "a\n", "a\r\n"},        // crlf, from a glob with braces
        {"make.cmd", "a\n", "a\r\n"},       // the other brace
        {"notes.xyz", "a\n", "a\n"},        // nothing declared below the root: left alone
        {"sub/b.txt", "a\n", "a\r\n"},      // the nearer file overrides the root's lf
        {"sub/c.md", "a\r\n", "a\n"},       // the root's lf, nothing nearer
        {"sub/keep.md", "a\n", "a\r\n"},    // a later section of the root's file overrides
        {"sub/old.txt", "a\n", "a\n"},      // cr, from the later of the nearer file's sections
        {"sub/single.txt", "a\n", "a\r\n"}, // a file PATH, named through ".."
    };
    for (const auto& file : files)
        WriteFile(dir / ("proj/" + std::string(file.file)), file.before);
    // single.txt is excluded from the walk but also named through sub/.., and a named path is
    // taken as given. sub/.editorconfig's [*.txt] section still applies to it, giving crlf.
    const ProgramOutcome outcome = RunCli(dir, {"--editorconfig", "-x", "single.txt", "-m", "*.*",
                                                "proj", "proj/sub/../sub/single.txt"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "proj/a.txt\nproj/make.cmd\nproj/run.bat\nproj/sub/b.txt\n"
                           "proj/sub/c.md\nproj/sub/keep.md\nproj/sub/../sub/single.txt\n");
    // The .editorconfig files are in the run too (none declared for them) and stay as they are.
    EXPECT_EQ(outcome.err, "Modifyed : 7\nTotal : 11\n");
    for (const auto& file : files)
        EXPECT_EQ(ReadFile(dir / ("proj/" + std::string(file.file))), file.after) << file.file;
}

// The broken file's third line, end_of_line with no value, cannot be parsed. a.txt and b.txt each
// get their own error naming it and stay unconverted, while sound/c.txt is still converted to CR
// LF. So the status is 1, and Total 3 counts all three files with only one modified.
TEST(FileSelection, EditorConfigThatCannotBeParsedIsNamedForEachFileItConcerns) {
    TempDir dir;
    MakeDirs(dir / "broken");
    WriteFile(dir / "broken/.editorconfig", "root = true\n[*]\nend_of_line\n");
    WriteFile(dir / "broken/a.txt", "a\n");
    WriteFile(dir / "broken/b.txt", "b\n");
    MakeDirs(dir / "sound");
    WriteFile(dir / "sound/.editorconfig", "root = true\n[*]\nend_of_line = crlf\n");
    WriteFile(dir / "sound/c.txt", "c\n");
    const ProgramOutcome outcome =
        RunCli(dir, {"--editorconfig", "-m", "*.txt", "broken", "sound/c.txt"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "sound/c.txt\n");
    const std::string problem = "/broken/.editorconfig: line 3 cannot be parsed\n";
    const std::string::size_type a = outcome.err.find("eolvert-cli: broken/a.txt: ");
    const std::string::size_type b = outcome.err.find("eolvert-cli: broken/b.txt: ");
    ASSERT_NE(a, std::string::npos) << outcome.err;
    ASSERT_NE(b, std::string::npos) << outcome.err;
    // find('\n', a) is the end of a.txt's error line, and starting problem.size() - 1 before it
    // takes exactly that line's tail, newline included. Only the tail is compared because the text
    // before /broken/.editorconfig depends on where the temporary folder lies.
    EXPECT_EQ(outcome.err.substr(outcome.err.find('\n', a) - problem.size() + 1, problem.size()),
              problem);
    EXPECT_TRUE(outcome.err.ends_with("Modifyed : 1\nTotal : 3\n")) << outcome.err;
    EXPECT_EQ(ReadFile(dir / "broken/a.txt"), "a\n");
    EXPECT_EQ(ReadFile(dir / "sound/c.txt"), "c\r\n");
}

// Each usage error must end the run with status 2, an empty out and an err that starts with the
// case's text and mentions --help, while both a.txt files keep LF. In the case --git repo plain,
// repo is a valid work tree, yet its a.txt must stay unchanged because plain is refused.
TEST(FileSelection, BadUsageConvertsNothing) {
    const bool hasGit = HasCommand("git");
    const struct {
        std::vector<std::string> arguments;
        // git's own words may follow.
        const char* start;
        bool needsGit;
    } cases[] = {
        {{"--editorconfig", "-w", "plain"},
         "eolvert-cli: --editorconfig gives each file its direction: no -w or -u with it",
         false},
        {{"-u", "--editorconfig", "plain"},
         "eolvert-cli: --editorconfig gives each file its direction: no -w or -u with it",
         false},
        {{"-x", "src/gen", "plain"},
         "eolvert-cli: -x takes a pattern of names, without \"/\": \"src/gen\"",
         false},
        {{"--git", "plain"},
         "eolvert-cli: plain: --git needs a folder in a git work tree (fatal: not a git",
         true},
        {{"--git", "repo", "plain"},
         "eolvert-cli: plain: --git needs a folder in a git work tree (fatal: not a git",
         true},
        {{"--git", "repo/.git"},
         "eolvert-cli: repo/.git: --git needs a folder in a git work tree (fatal: this",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        if (c.needsGit && !hasGit)
            continue;
        TempDir dir;
        MakeDirs(dir / "plain");
        WriteFile(dir / "plain/a.txt", "a\n");
        MakeDirs(dir / "repo");
        WriteFile(dir / "repo/a.txt", "a\n");
        // Only when git exists; without it, repo is a plain folder and only the cases needing no
        // git run.
        if (hasGit)
            Git(dir / "repo", "init -q .");
        const ProgramOutcome outcome = RunCli(dir, c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(outcome.err.starts_with(c.start)) << outcome.err;
        EXPECT_NE(outcome.err.find("--help"), std::string::npos);
        EXPECT_EQ(ReadFile(dir / "plain/a.txt"), "a\n");
        EXPECT_EQ(ReadFile(dir / "repo/a.txt"), "a\n");
    }
}

} // namespace
