/*
 * Runs eolvert-cli as a child process on folders and single paths holding FIFOs, sockets, devices,
 * dangling links, link cycles, unreadable folders, odd names and a path longer than PATH_MAX. Each
 * run is checked by its status, output and counts, and afterwards by the files' bytes or types.
 * DeepFile builds and removes the over-deep chain through open folder descriptors and the *at
 * calls, so no long path is ever handed to the system. The last test drives TTreeScanner and
 * ConvertFile in-process and changes b.txt from inside OnFileFound, between the listing and
 * b.txt's conversion.
 */
#include "ChildProcess.h"
#include "Shell.h"
#include "TempDir.h"
#include "convert/LineEndingConverter.h"
#include "treescan/TreeScan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

// Folder runs and single-file runs over what a tree may hold besides plain text files. Each ends
// with a clean skip or a clear error, never a hang, a crash or a changed byte where none was due.

namespace {

// Runs eolvert-cli in `folder`; a run that blocks is ended by SIGALRM and so fails.
ProgramOutcome RunCli(const std::string& folder, const std::vector<std::string>& arguments,
                      const std::function<void()>& prepare = {}) {
    // alarm is set before the caller's own step, such as BecomeUnprivileged, so the 60 seconds
    // count from here.
    return RunProgram(EOLVERT_CLI, folder, arguments, [&] {
        alarm(60);
        if (prepare)
            prepare();
    });
}

// lstat is used so that a link yields S_IFLNK rather than its target's type. status starts zeroed,
// so a path lstat cannot find yields 0.
mode_t TypeOf(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status.st_mode & S_IFMT;
}

// A FIFO named *.txt would block a plain read until a writer appears, which the alarm guards
// against. The folder run must convert only a.txt. Each special is then named on its own with -u:
// only the dangling link is an error, the rest count as zero files, and lstat shows none was
// replaced.
TEST(FolderRunFaults, PipesSocketsDevicesAndDanglingLinksNamedLikeTextAreSkipped) {
    TempDir dir;
    const std::string tree = dir / "tree";
    MakeDirs(tree);
    WriteFile(tree + "/a.txt", "a\n");
    ASSERT_EQ(mkfifo((tree + "/fifo.txt").c_str(), 0666), 0);
    MakeSocket(tree + "/socket.txt");
    ASSERT_EQ(symlink("fifo.txt", (tree + "/link-to-fifo.txt").c_str()), 0);
    ASSERT_EQ(symlink("missing.txt", (tree + "/dangling.txt").c_str()), 0);
    std::vector<std::pair<const char*, mode_t>> specials = {
        {"fifo.txt", S_IFIFO},
        {"socket.txt", S_IFSOCK},
        {"link-to-fifo.txt", S_IFLNK},
        {"dangling.txt", S_IFLNK},
    };
    if (RunsAsRoot()) {
        // The null device: writing to it would seem to succeed and lose everything.
        ASSERT_EQ(mknod((tree + "/device.txt").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        specials.emplace_back("device.txt", S_IFCHR);
    } else {
        std::cout << "skipped the device: needs root to make one\n";
    }

    const ProgramOutcome folderRun = RunCli(dir.Path(), {"-q", "-w", "-m", "*.txt", "tree"});
    EXPECT_EQ(folderRun.status, 0);
    EXPECT_EQ(folderRun.out, "tree/a.txt\n");
    EXPECT_EQ(folderRun.err, "Modifyed : 1\nTotal : 1\n");
    for (const auto& [name, type] : specials) {
        SCOPED_TRACE(name);
        const ProgramOutcome single = RunCli(tree, {"-q", "-u", name});
        if (std::string(name) == "dangling.txt") {
            EXPECT_EQ(single.status, 2);
            EXPECT_EQ(single.err.substr(0, single.err.find('\n')),
                      "eolvert-cli: dangling.txt: no such file or folder");
        } else {
            EXPECT_EQ(single.status, 0);
            EXPECT_EQ(single.err, "Modifyed : 0\nTotal : 0\n");
        }
        EXPECT_EQ(TypeOf(tree + "/" + name), type);
    }
}

// tree/a/up leads back to tree, tree/b/self to b and tree/b/to-a to a, so following links blindly
// would yield tree/a/up/a/up/... without end. out must show each file once, under its real path.
// With neither -u nor -w, 1.txt goes from LF to CR LF.
TEST(FolderRunFaults, ALinkCycleOfFoldersEndsAndEachFileIsConvertedOnce) {
    TempDir dir;
    MakeDirs(dir / "tree/a");
    MakeDirs(dir / "tree/b");
    WriteFile(dir / "tree/a/1.txt", "1\n");
    WriteFile(dir / "tree/b/2.txt", "2\n");
    ASSERT_EQ(symlink("..", (dir / "tree/a/up").c_str()), 0);
    ASSERT_EQ(symlink(".", (dir / "tree/b/self").c_str()), 0);
    ASSERT_EQ(symlink("../a", (dir / "tree/b/to-a").c_str()), 0);

    const ProgramOutcome outcome = RunCli(dir.Path(), {"-q", "-m", "*.txt", "tree"});

    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "tree/a/1.txt\ntree/b/2.txt\n");
    EXPECT_EQ(ReadFile(dir / "tree/a/1.txt"), "1\r\n");
}

// Root reads every folder, so root makes the run as the unprivileged user that owns the tree.
// Runs that only look meet the same faults; --check tells them by its status 2.
TEST(FolderRunFaults, FoldersThatCannotBeReadAreNamedAndTheRunGoesOn) {
    // names-only (0444) can be listed but not entered, so its file is found and counted, then
    // fails to open. no-access (0) cannot even be listed, so its file is never counted. Total 3 is
    // a.txt, names-only.txt and z.txt; Modified 2 is the two that opened.
    const std::string faults = "eolvert-cli: tree/names-only/names-only.txt: Cannot open file "
                               "tree/names-only/names-only.txt\n"
                               "eolvert-cli: tree/no-access/: cannot read folder: Permission "
                               "denied\n";
    const std::string startFault =
        "eolvert-cli: tree/no-access/: cannot read folder: Permission denied\n";
    // The --check and --info runs print no counts line, and --check gives status 2 where the other
    // runs give 1.
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* start;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"in the middle of a tree",
         {},
         "tree",
         1,
         "tree/a/a.txt\ntree/z/z.txt\n",
         faults + "Modifyed : 2\nTotal : 3\n"},
        {"the start folder", {}, "tree/no-access", 1, "", startFault + "Modifyed : 0\nTotal : 0\n"},
        {"dry run",
         {"-n"},
         "tree",
         1,
         "tree/a/a.txt\ntree/z/z.txt\n",
         faults + "Modifyed : 2\nTotal : 3\n"},
        {"check", {"--check"}, "tree", 2, "tree/a/a.txt\ntree/z/z.txt\n", faults},
        {"check of the start folder", {"--check"}, "tree/no-access", 2, "", startFault},
        {"info",
         {"--info"},
         "tree",
         1,
         "0\t1\t0\ttext\ttree/a/a.txt\n0\t1\t0\ttext\ttree/z/z.txt\n",
         faults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The temporary folder must be enterable by other users, so that the run made after giving
        // up root can reach tree at all.
        ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
        const std::string tree = dir / "tree";
        for (const char* name : {"a", "no-access", "names-only", "z"}) {
            MakeDirs(tree + "/" + name);
            WriteFile(tree + "/" + name + "/" + name + ".txt", "x\n");
        }
        if (RunsAsRoot()) {
            ASSERT_EQ(std::system(("chown -R 65534:65534 " + ShellQuoted(tree)).c_str()), 0);
        }
        ASSERT_EQ(chmod((tree + "/no-access").c_str(), 0), 0);
        // Its names can be listed, but nothing in it can be reached.
        ASSERT_EQ(chmod((tree + "/names-only").c_str(), 0444), 0);

        std::vector<std::string> arguments = c.options;
        for (const char* argument : {"-q", "-m", "*.txt", c.start})
            arguments.push_back(argument);
        const ProgramOutcome outcome = RunCli(dir.Path(), arguments, BecomeUnprivileged);

        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
        // Permissions are restored so that the two unreachable files can be read back, showing
        // they still hold LF.
        chmod((tree + "/no-access").c_str(), 0755);
        chmod((tree + "/names-only").c_str(), 0755);
        EXPECT_EQ(ReadFile(tree + "/no-access/no-access.txt"), "x\n");
        EXPECT_EQ(ReadFile(tree + "/names-only/names-only.txt"), "x\n");
    }
}

// The names hold bytes that are not UTF-8, a blank, a newline or a leading dash. Each must appear
// on out as its raw bytes and then be converted back by a single run. The -- there ends the
// options, so -u.txt and --.txt are taken as file names.
TEST(FolderRunFaults, OddNamesAreConvertedAndShownAsTheyAre) {
    const std::string names[] = {
        "\xff\xfe not UTF-8.txt", "with blank.txt", "with\nnew line.txt", "-u.txt", "--.txt",
    };
    TempDir dir;
    MakeDirs(dir / "tree");
    for (const auto& name : names)
        WriteFile(dir / ("tree/" + name), "a\n");

    const ProgramOutcome folderRun = RunCli(dir.Path(), {"-q", "-m", "*.txt", "tree"});

    EXPECT_EQ(folderRun.status, 0);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(folderRun.out.find("tree/" + name + "\n"), std::string::npos) << folderRun.out;
        EXPECT_EQ(ReadFile(dir / ("tree/" + name)), "a\r\n");
        const ProgramOutcome single = RunCli(dir / "tree", {"-q", "-u", "--", name});
        EXPECT_EQ(single.status, 0);
        EXPECT_EQ(single.out, name + "\n");
        EXPECT_EQ(ReadFile(dir / ("tree/" + name)), "a\n");
    }
}

// A file at the bottom of a chain of folders deeper than a path can name, made and removed step by
// step from folder to folder, holding few folders open at a time.
class DeepFile {
public:
    // Each level is made and entered relative to the previous folder's descriptor, which is closed
    // once the next is open. So at most two folders are open at a time, and every name passed is a
    // single component.
    DeepFile(const std::string& top, const std::string& component, int depth,
             const std::string& content)
        : top(top), component(component), depth(depth) {
        int folder = open(top.c_str(), O_DIRECTORY);
        for (int level = 0; level < depth; ++level) {
            mkdirat(folder, component.c_str(), 0755);
            const int next = openat(folder, component.c_str(), O_DIRECTORY);
            close(folder);
            folder = next;
        }
        // bottom stays open until the destructor, giving Content and the cleanup a way to the file
        // without its path.
        bottom = folder;
        const int file = openat(bottom, name, O_WRONLY | O_CREAT, 0644);
        EXPECT_EQ(write(file, content.data(), content.size()),
                  static_cast<ssize_t>(content.size()));
        close(file);
    }
    // Climbs back by opening .. from the current folder, then closes the child and removes it by
    // name from its parent, depth times. The last parent reached is top itself, closed at the end.
    ~DeepFile() {
        unlinkat(bottom, name, 0);
        int folder = bottom;
        for (int level = 0; level < depth; ++level) {
            const int parent = openat(folder, "..", O_DIRECTORY);
            close(folder);
            unlinkat(parent, component.c_str(), AT_REMOVEDIR);
            folder = parent;
        }
        close(folder);
    }
    DeepFile(const DeepFile&) = delete;
    DeepFile& operator=(const DeepFile&) = delete;

    /// The file's path from `top`'s parent folder.
    std::string PathFrom(const std::string& topName) const {
        std::string path = topName;
        for (int level = 0; level < depth; ++level)
            path += "/" + component;
        return path + "/" + name;
    }

    // Reads at most 64 bytes through bottom. A failed read returns -1, which is clamped so that
    // the result is an empty string.
    std::string Content() const {
        char content[64] = {};
        const int file = openat(bottom, name, O_RDONLY);
        const ssize_t length = read(file, content, sizeof content);
        close(file);
        return std::string(content, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
    }

private:
    static constexpr const char* name = "deep.txt";
    std::string top;
    std::string component;
    int depth;
    int bottom;
};

// 2500 levels of /d give tree plus 5000 characters plus /deep.txt, 5013 in all, which the assert
// confirms is over PATH_MAX. The folder run must still reach and convert deep.txt, but named on
// its own the same path fails with status 2.
TEST(FolderRunFaults, ATreeDeeperThanAPathCanNameIsConvertedToItsLastFile) {
    TempDir dir;
    MakeDirs(dir / "tree");
    WriteFile(dir / "tree/top.txt", "t\n");
    const DeepFile deep(dir / "tree", "d", 2500, "d\n");
    const std::string deepPath = deep.PathFrom("tree");
    ASSERT_GT(deepPath.size(), static_cast<std::size_t>(PATH_MAX));

    const ProgramOutcome folderRun = RunCli(dir.Path(), {"-q", "-m", "*.txt", "tree"});

    // Only the first 200 bytes of err are shown on failure, since any error naming this path would
    // run to thousands of characters.
    EXPECT_EQ(folderRun.status, 0) << folderRun.err.substr(0, 200);
    EXPECT_EQ(folderRun.out, "tree/top.txt\n" + deepPath + "\n");
    EXPECT_EQ(folderRun.err, "Modifyed : 2\nTotal : 2\n");
    EXPECT_EQ(deep.Content(), "d\r\n");

    // Named on its own, the path is too long for the system to take.
    const ProgramOutcome single = RunCli(dir.Path(), {deepPath});
    EXPECT_EQ(single.status, 2);
    EXPECT_TRUE(single.err.starts_with("eolvert-cli: " + deepPath +
                                       ": cannot be reached: File name too long\n"))
        << single.err.substr(single.err.size() - 100);
    // Still CR LF: the failed single run left the file as the folder run made it.
    EXPECT_EQ(deep.Content(), "d\r\n");
}

// The run converts each file as the walk reports it, after the whole folder was listed: in
// between, another program may take the file away or put something else in its place. Whatever
// takes the name is left alone, and so is anything a link in its place leads to.
TEST(FolderRunFaults, AFileGoneOrReplacedSinceTheListingIsLeftAlone) {
    // The test runs in-process so that the change lands at an exact moment. Right after a.txt's
    // verdict, OnFileFound changes b.txt before the scanner reports it. b.txt's conversion must
    // then return false in every case, and outside.txt must keep its bytes. A file put in b.txt's
    // place keeps its own LF.
    const struct {
        const char* name;
        std::function<void(const std::string& path)> change;
        const char* readThere; // what the name reads afterwards; nullptr: no file
    } cases[] = {
        {"deleted", [](const std::string& path) { unlink(path.c_str()); }, nullptr},
        {"a FIFO now",
         [](const std::string& path) {
             unlink(path.c_str());
             mkfifo(path.c_str(), 0644);
         },
         nullptr},
        {"a folder now",
         [](const std::string& path) {
             unlink(path.c_str());
             mkdir(path.c_str(), 0755);
         },
         nullptr},
        {"another file now",
         [](const std::string& path) {
             WriteFile(path + ".new", "new\n");
             rename((path + ".new").c_str(), path.c_str());
         },
         "new\n"},
        {"a link to another file now",
         [](const std::string& path) {
             unlink(path.c_str());
             symlink("../outside.txt", path.c_str());
         },
         "outside\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        MakeDirs(dir / "tree");
        WriteFile(dir / "tree/a.txt", "a\n");
        WriteFile(dir / "tree/b.txt", "b\n");
        WriteFile(dir / "outside.txt", "outside\n");
        TTreeScanner scanner;
        scanner.FileMask = "*.txt";
        scanner.InitialDirectory = dir / "tree";
        WorkBuffer workBuffer;
        std::vector<bool> verdicts;
        scanner.OnFileFound = [&](TTreeScanner& sender) {
            verdicts.push_back(
                ConvertFile(sender.FoundFile(), ConversionMode::UnixToWindows, workBuffer));
            // Relies on a.txt being reported before b.txt, so the change always falls between
            // b.txt's listing and its conversion.
            if (verdicts.size() == 1)
                c.change(dir / "tree/b.txt");
        };

        scanner.Search();

        EXPECT_EQ(verdicts, (std::vector<bool>{true, false}));
        EXPECT_EQ(ReadFile(dir / "outside.txt"), "outside\n");
        if (c.readThere) {
            EXPECT_EQ(ReadFile(dir / "tree/b.txt"), c.readThere);
        }
        // No b.txt.new may remain in any case; in the replacing case, rename has already moved it
        // onto b.txt.
        EXPECT_EQ(access((dir / "tree/b.txt.new").c_str(), F_OK), -1);
    }
}

} // namespace
