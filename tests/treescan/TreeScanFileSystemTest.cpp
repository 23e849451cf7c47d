/*
 * Walks real trees that test the file system's edge cases: missing and unreadable starts, links
 * and special files, hidden names, a very deep tree changed mid-walk, and the current folder. Walk
 * here does not clear the log, so a test that walks twice clears it in between. The unreadable
 * cases run in a child process, which records events with full paths because no EventLog lives
 * there.
 */
#include "ChildProcess.h"
#include "ScannerTestSupport.h"
#include "treescan/TreeScan.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::ElementsAre;

namespace {

class FileSystemTest : public ScannerTest {
protected:
    std::vector<std::string> Walk(const std::string& start) {
        scanner.FileMask = "*.txt";
        scanner.InitialDirectory = start;
        scanner.Search();
        return log.Lines;
    }
};

TEST_F(FileSystemTest, MissingStartFolderIsAnnouncedAndDone) {
    // A missing folder, and a file given as the start, are both announced with a final slash and
    // closed at once.
    EXPECT_THAT(Walk(dir / "none"), ElementsAre("found T/none/", "done T/none/"));
    log.Lines.clear();
    WriteFile(dir / "file.txt", "");
    EXPECT_THAT(Walk(dir / "file.txt"), ElementsAre("found T/file.txt/", "done T/file.txt/"));
}

// Root reads every folder, so the walk runs in a child that has given up root for "nobody".
std::string WalkAsUnprivilegedUser(const std::string& start) {
    // The child keeps the changed user. A process that is not root is already held back by
    // permission bits as its own user.
    return TextFromChild([&] {
        if (geteuid() == 0)
            BecomeNobody();
        TTreeScanner scanner;
        std::string events;
        scanner.OnDirectoryFound = [&](TTreeScanner& s) {
            events += "found " + s.FileFound() + "\n";
        };
        scanner.OnFileFound = [&](TTreeScanner& s) { events += "file " + s.FileFound() + "\n"; };
        // ReadFailure gives the system's message for why the folder's listing failed.
        scanner.OnDirectoryUnreadable = [&](TTreeScanner& s) {
            events += "unreadable " + s.FileFound() + ": " + s.ReadFailure() + "\n";
        };
        scanner.OnDirectoryDone = [&](TTreeScanner& s) {
            events += "done " + s.FileFound() + "\n";
        };
        scanner.FileMask = "*.txt";
        scanner.InitialDirectory = start;
        scanner.Search();
        return events;
    });
}

TEST_F(FileSystemTest, UnreadableFolderIsAnEmptyListingThatTellsWhy) {
    MakeDirs(dir / "locked");
    WriteFile(dir / "locked/x.txt", "");
    MakeDirs(dir / "open");
    WriteFile(dir / "open/y.txt", "");
    // mkdtemp creates the folder 0700, so nobody needs 0755 to enter it; 0300 gives no one the
    // read bit on locked.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir / "locked").c_str(), 0300), 0);
    const std::string root = dir.Path() + "/";
    // The unreadable folder's done line names the folder itself, and the walk then carries on into
    // open.
    EXPECT_EQ(WalkAsUnprivilegedUser(dir.Path()),
              "found " + root + "\nfound " + root + "locked/\nunreadable " + root +
                  "locked/: Permission denied\ndone " + root + "locked/\nfound " + root +
                  "open/\nfile " + root + "open/y.txt\ndone " + root + "open/y.txt\ndone " + root +
                  "open/y.txt\n");
    // Starting at the unreadable folder gives the same three events and nothing else.
    EXPECT_EQ(WalkAsUnprivilegedUser(dir / "locked"),
              "found " + root + "locked/\nunreadable " + root +
                  "locked/: Permission denied\ndone " + root + "locked/\n");
}

// A link is neither visited nor reported, whatever it leads to: so a cycle ends, and nothing
// outside the start folder is reached through one.
TEST_F(FileSystemTest, LinksAreNeitherVisitedNorReported) {
    MakeDirs(dir / "s");
    WriteFile(dir / "s/a.txt", "");
    // up.txt leads to the parent and self to the folder itself; if links were followed, either
    // would loop.
    ASSERT_EQ(symlink("..", (dir / "s/up.txt").c_str()), 0);
    ASSERT_EQ(symlink(".", (dir / "s/self").c_str()), 0);
    ASSERT_EQ(symlink("a.txt", (dir / "s/link.txt").c_str()), 0);
    ASSERT_EQ(symlink("gone.txt", (dir / "s/dangling.txt").c_str()), 0);
    // A FIFO matches the mask but, like the links, is not reported.
    ASSERT_EQ(mkfifo((dir / "s/pipe.txt").c_str(), 0644), 0);
    EXPECT_THAT(Walk(dir.Path()), ElementsAre("found T/", "found T/s/", "file T/s/a.txt",
                                              "done T/s/a.txt", "done T/s/a.txt"));
}

// Far below the start the walk keeps no descriptor for the folders above; one whose sub-folder
// was moved away while it was visited is found again by its names, and its walk goes on.
TEST_F(FileSystemTest, ADeepWalkGoesOnWhenASubFolderIsMovedAwayDuringItsVisit) {
    std::string deep = "T";
    std::string path = dir.Path();
    // Builds the hundred-level path on disk and its shortened T/d/.../d form in step.
    for (int level = 0; level < 100; ++level) {
        path += "/d";
        deep += "/d";
    }
    MakeDirs(path + "/a");
    MakeDirs(path + "/b");
    WriteFile(path + "/a/x.txt", "");
    WriteFile(path + "/b/y.txt", "");
    std::vector<std::string> files;
    // Moves a away right after its first file is reported, while its visit is under way; an ASSERT
    // here returns from the handler only.
    scanner.OnFileFound = [&](TTreeScanner& s) {
        files.push_back(log.Short(s.FoundFile().Path));
        if (files.size() == 1) {
            ASSERT_EQ(rename((path + "/a").c_str(), (dir / "moved").c_str()), 0);
        }
    };
    Walk(dir.Path());
    // b, under the same parent, is still reached after a has gone.
    EXPECT_THAT(files, ElementsAre(deep + "/a/x.txt", deep + "/b/y.txt"));
}

TEST_F(FileSystemTest, HiddenFoldersAndFilesAreVisited) {
    MakeDirs(dir / ".cache");
    WriteFile(dir / ".cache/.x.txt", "");
    // Names that begin with a dot get no special treatment.
    EXPECT_THAT(Walk(dir.Path()), ElementsAre("found T/", "found T/.cache/", "file T/.cache/.x.txt",
                                              "done T/.cache/.x.txt", "done T/.cache/.x.txt"));
}

TEST_F(FileSystemTest, CommaInAFolderPathIsPartOfIt) {
    MakeDirs(dir / "a,b");
    WriteFile(dir / "a,b/x.txt", "");
    // The walk starts inside a,b, and the comma stays part of every path.
    EXPECT_THAT(Walk(dir / "a,b"),
                ElementsAre("found T/a,b/", "file T/a,b/x.txt", "done T/a,b/x.txt"));
}

class CurrentFolderTest : public FileSystemTest {
protected:
    // Opened when the fixture is built, before any test body changes folder.
    const int previous = open(".", O_RDONLY | O_DIRECTORY);
    // chdir is process-wide. This destructor runs before the base's TempDir members are destroyed,
    // so the process leaves the temporary folder before that folder is removed.
    ~CurrentFolderTest() override {
        EXPECT_EQ(fchdir(previous), 0);
        close(previous);
    }
};

TEST_F(CurrentFolderTest, EmptyStartFolderIsTheCurrentFolder) {
    WriteFile(dir / "a.txt", "");
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_THAT(Walk(""), ElementsAre("found T/", "file T/a.txt", "done T/a.txt"));
    // The empty start becomes the absolute current folder with a final slash, which is why the log
    // can shorten it to T/.
    EXPECT_EQ(scanner.InitialDirectory, dir.Path() + "/");
}

TEST_F(CurrentFolderTest, RelativeStartFolderStaysRelative) {
    MakeDirs(dir / "s");
    WriteFile(dir / "s/a.txt", "");
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    // Relative paths are reported as relative, so the log leaves them as they are.
    EXPECT_THAT(Walk("s"), ElementsAre("found s/", "file s/a.txt", "done s/a.txt"));
}

TEST_F(CurrentFolderTest, RemovedCurrentFolderGivesAnEmptyWalkNotAnotherFolder) {
    MakeDirs(dir / "gone");
    ASSERT_EQ(chdir((dir / "gone").c_str()), 0);
    ASSERT_EQ(rmdir((dir / "gone").c_str()), 0);
    // With its folder removed, the walk reports only ./ and reaches no other folder.
    EXPECT_THAT(Walk(""), ElementsAre("found ./", "done ./"));
}

} // namespace
