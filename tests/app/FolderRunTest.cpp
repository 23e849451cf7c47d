/*
 * Runs the window over a small folder tree, with FormTest's doubles in place of the dialogs and
 * the error box: browseDialog answers with Answer and records each opening in OpenedAt, and
 * errorBox collects reports. Checks right after Start read the finished run: files on disk, the
 * result list, the panel captions and the status labels. WhenPumped runs a step at a pump where
 * its predicate holds; with TotalShown(3) that is after the top folder's three files, which is how
 * the tests act in the middle of a run.
 */
#include "FormDoubles.h"
#include "app/ResultList.h"
#include "settings/ExtensionsSetting.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <sys/stat.h>

namespace {

using Lines = std::vector<std::string>;

/// A window and a folder tree to run over. The tree, with the mask "*.txt", as the scanner
/// reports it: A.txt, b.txt, crlf.txt, s1/d.txt, S2/c.txt; x.doc is not taken.
class FolderRunTest : public FormTest {
protected:
    // The looping tests call SetUp again for each case, rewriting the files so that every case
    // starts from unconverted content.
    void SetUp() override {
        WriteFile(root / "b.txt", "b\n");
        // Created A after b and S2 before s1, yet the expected lists run A, b, s1, S2: the walk
        // order ignores case and creation order.
        WriteFile(root / "A.txt", "a\n");
        // Already CRLF: counted in the total of 5 but neither rewritten nor listed, hence only 4
        // modified.
        WriteFile(root / "crlf.txt", "c\r\n");
        // Outside the mask, so not counted at all.
        WriteFile(root / "x.doc", "x\n");
        MakeDirs(root / "S2");
        WriteFile(root / "S2/c.txt", "c\n");
        MakeDirs(root / "s1");
        WriteFile(root / "s1/d.txt", "d\n");
    }

    /// Opens the window with `arguments` and the mask "*.txt".
    void OpenWithMask(const std::vector<std::string>& arguments = {}) {
        Open(arguments);
        // Typed after Open, replacing the mask the window loaded from the settings.
        Find<QLineEdit>("Edit1")->setText("*.txt");
    }

    const Lines& Listed() { return Find<TResultList>("RichEdit1")->Lines(); }
    /// True once the panels show `total` files: the next pump is that of the next folder.
    std::function<bool()> TotalShown(int total) {
        return [this, total] { return Caption("Panel4") == "Total : " + std::to_string(total); };
    }

    TempDir root;
};

TEST_F(FolderRunTest, ConvertsEveryMatchingFileInWalkOrderThenAsksForTheNextFolder) {
    const struct {
        const char* name;
        bool onCommandLine;
    } cases[] = {{"folder named on the command line", true},
                 {"folder picked in the dialog", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        OpenWithMask(c.onCommandLine ? std::vector<std::string>{root.Path()}
                                     : std::vector<std::string>{});
        browseDialog->Answer = root.Path();
        Start();

        EXPECT_EQ(browseDialog->OpenedAt, c.onCommandLine ? Lines{} : Lines{""});
        EXPECT_EQ(ReadFile(root / "A.txt"), "a\r\n");
        EXPECT_EQ(ReadFile(root / "crlf.txt"), "c\r\n");
        EXPECT_EQ(ReadFile(root / "x.doc"), "x\n");
        EXPECT_EQ(ReadFile(root / "S2/c.txt"), "c\r\n");
        EXPECT_EQ(Listed(),
                  (Lines{root / "A.txt", root / "b.txt", root / "s1/d.txt", root / "S2/c.txt"}));
        EXPECT_EQ(Caption("Panel1"), "Modifyed : 4");
        EXPECT_EQ(Caption("Panel4"), "Total : 5") << "a file left alone counts in the total";
        EXPECT_EQ(Text("Label1"), "Finished");
        EXPECT_EQ(Text("Label2"), Shortened("Label2", root.Path()));
        EXPECT_TRUE(errorBox->Reports.empty());

        // The folder is no longer pending: the dialog opens at it, and cancelling changes nothing.
        browseDialog->Answer.reset();
        Start();
        EXPECT_EQ(browseDialog->OpenedAt,
                  (c.onCommandLine ? Lines{root.Path()} : Lines{"", root.Path()}));
        EXPECT_EQ(Listed().size(), 4u);
        EXPECT_EQ(Text("Label2"), Shortened("Label2", root.Path()));
    }
}

// A run matching nothing clears the list, while Panel1 and Panel4 keep the first run's 4 and 5.
TEST_F(FolderRunTest, RunWithoutMatchesEmptiesTheListAndKeepsThePanels) {
    OpenWithMask({root.Path()});
    Start();
    ASSERT_EQ(Caption("Panel4"), "Total : 5");

    Find<QLineEdit>("Edit1")->setText("*.none");
    browseDialog->Answer = root.Path();
    Start();
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(Caption("Panel1"), "Modifyed : 4");
    EXPECT_EQ(Caption("Panel4"), "Total : 5");
    EXPECT_EQ(Text("Label1"), "Finished");
}

// An empty mask makes Start return before asking for a folder or touching any file.
TEST_F(FolderRunTest, EmptyMaskDoesNothingNotEvenTheDialog) {
    Open();
    Find<QLineEdit>("Edit1")->clear();
    browseDialog->Answer = root.Path();
    Start();
    EXPECT_TRUE(browseDialog->OpenedAt.empty());
    EXPECT_EQ(ReadFile(root / "A.txt"), "a\n");
    EXPECT_EQ(Text("Label2"), "");
}

TEST_F(FolderRunTest, FailingFileEndsTheRunWithOneReportAndTheNextStartRerunsTheFolder) {
    const std::string readOnly = root / "b.txt";
    // Read-only b.txt cannot be rewritten; it follows A.txt in the walk, so A.txt is converted and
    // nothing after b.txt is touched.
    chmod(readOnly.c_str(), 0444);
    OpenWithMask();
    browseDialog->Answer = root.Path();
    Start();

    ASSERT_EQ(errorBox->Reports.size(), 1u);
    EXPECT_EQ(errorBox->Reports[0].Text.toStdString(), "Cannot create file " + readOnly + ".");
    EXPECT_EQ(ReadFile(root / "A.txt"), "a\r\n");
    for (const char* untouched : {"b.txt", "s1/d.txt", "S2/c.txt"})
        EXPECT_EQ(ReadFile(root / untouched).find('\r'), std::string::npos) << untouched;
    EXPECT_EQ(Listed(), Lines{root / "A.txt"});
    EXPECT_EQ(Caption("Panel1"), "Modifyed : 1") << "the panels show the counts before the error";
    EXPECT_EQ(Caption("Panel4"), "Total : 1");
    EXPECT_TRUE(Find<QLabel>("Label1")->text().endsWith("/b.txt"));

    // With write access back, Start reruns the pending folder without asking and adds no report;
    // A.txt is CRLF now, so only three are listed, while the total counts all five.
    chmod(readOnly.c_str(), 0644);
    Start();
    EXPECT_EQ(browseDialog->OpenedAt.size(), 1u) << "the folder must still be pending";
    EXPECT_EQ(errorBox->Reports.size(), 1u);
    EXPECT_EQ(Listed(), (Lines{root / "b.txt", root / "s1/d.txt", root / "S2/c.txt"}));
    EXPECT_EQ(Caption("Panel4"), "Total : 5");
}

// ShowsTheBox puts a real box over the window; with the pointer on Start, whose hint Label1 shows
// beforehand, the label must still end with the failing file once the box is gone.
TEST_F(FolderRunTest, StatusLineKeepsTheFailingFileAfterTheErrorBoxClosesOverTheWindow) {
    const std::string readOnly = root / "b.txt";
    chmod(readOnly.c_str(), 0444);
    OpenWithMask({root.Path()});
    errorBox->ShowsTheBox = true;
    PointAt(Find<QWidget>("Start_SB"));
    ASSERT_EQ(Text("Label1"), "... Start Process ...");

    Start();
    LetIdle();
    ASSERT_EQ(errorBox->Reports.size(), 1u);
    EXPECT_TRUE(Find<QLabel>("Label1")->text().endsWith("/b.txt")) << Text("Label1");
    chmod(readOnly.c_str(), 0644);
}

// Moved onto Edit1 mid-run, the pointer's hint replaces Finished only after LetIdle; left on
// Start, the label keeps Finished.
TEST_F(FolderRunTest, AfterARunTheStatusLineTakesTheHintUnderThePointerWhenItDiffers) {
    const struct {
        const char* name;
        const char* movedOnto;
        const char* shownAfter;
    } cases[] = {
        {"pointer moved onto the mask during the run", "Edit1",
         "... Type of Files to be modifyed ..."},
        {"pointer left on Start", "Start_SB", "Finished"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        OpenWithMask({root.Path()});
        PointAt(Find<QWidget>("Start_SB"));
        WhenPumped(TotalShown(3), [&] { MovePointerTo(Find<QWidget>(c.movedOnto)); });
        Start();
        EXPECT_EQ(Text("Label1"), "Finished") << "the hint stands still during the run";
        LetIdle();
        EXPECT_EQ(Text("Label1"), c.shownAfter);
    }
}

TEST_F(FolderRunTest, StartDuringARunRunsTheFolderAgainInsideIt) {
    OpenWithMask({root.Path()});
    // Once the start folder's three files are done, at the pump of s1.
    WhenPumped(TotalShown(3), [this] { Start(); });
    Start();

    // The inner run did the whole tree, converting what was left: s1/d.txt and S2/c.txt. The
    // outer one then went on with s1 and S2, counting on from the inner run's five files.
    EXPECT_EQ(ReadFile(root / "s1/d.txt"), "d\r\n");
    EXPECT_EQ(Listed(), (Lines{root / "s1/d.txt", root / "S2/c.txt"}));
    // The inner run's list and counts replaced the outer's, 2 converted; the outer run then adds
    // s1/d.txt and S2/c.txt to the total of 5, giving 7, converting neither as both are CRLF by
    // then.
    EXPECT_EQ(Caption("Panel1"), "Modifyed : 2");
    EXPECT_EQ(Caption("Panel4"), "Total : 7");
    EXPECT_EQ(Text("Label1"), "Finished");

    browseDialog->Answer.reset();
    Start();
    EXPECT_EQ(browseDialog->OpenedAt, Lines{root.Path()}) << "no folder may be left pending";
}

// Windows-to-Unix is chosen at the pump of s1: A.txt became CRLF before it, while s1/d.txt and
// S2/c.txt, written CRLF here, become LF after it; the menu choice also checks RB2.
TEST_F(FolderRunTest, DirectionChosenDuringARunAppliesToTheFilesAfterIt) {
    WriteFile(root / "s1/d.txt", "d\r\n");
    WriteFile(root / "S2/c.txt", "c\r\n");
    OpenWithMask({root.Path()});
    WhenPumped(TotalShown(3), [this] { Choose("WindowstoUnix1"); });
    Start();

    EXPECT_EQ(ReadFile(root / "A.txt"), "a\r\n");
    EXPECT_EQ(ReadFile(root / "crlf.txt"), "c\r\n");
    EXPECT_EQ(ReadFile(root / "s1/d.txt"), "d\n");
    EXPECT_EQ(ReadFile(root / "S2/c.txt"), "c\n");
    EXPECT_EQ(Listed(),
              (Lines{root / "A.txt", root / "b.txt", root / "s1/d.txt", root / "S2/c.txt"}));
    EXPECT_TRUE(Find<QRadioButton>("RB2")->isChecked());
}

TEST_F(FolderRunTest, SaveAsDuringARunSavesWhatTheListHolds) {
    OpenWithMask({root.Path()});
    const TempDir saved;
    saveDialog->Answer = saved / "list.txt";
    WhenPumped(TotalShown(3), [this] { Choose("SaveAs1"); });
    Start();

    // Saved at the pump of s1, the file holds only A.txt and b.txt, each ended by CRLF.
    EXPECT_EQ(ReadFile(saved / "list.txt"), root / "A.txt" + "\r\n" + root / "b.txt" + "\r\n");
    EXPECT_EQ(Listed().size(), 4u);
}

// Done plain and nested, the close then coming at the inner run's first pump. Close is refused
// while the run lasts, yet the run stops before the next folder: s1 and S2 stay LF, Panel4 stays
// at 3, and the window closes afterwards.
TEST_F(FolderRunTest, ClosingDuringARunEndsItBeforeTheNextFolderSaysSoAndClosesTheWindow) {
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "during a run started inside another" : "during a run");
        SetUp();
        OpenWithMask({root.Path()});
        // Upper-case mask: the pump at total 3 is still reached, so matching ignores case; the
        // close query must store this mask.
        Find<QLineEdit>("Edit1")->setText("*.TXT");
        const auto close = [this] { EXPECT_FALSE(form->close()) << "the run is under way"; };
        WhenPumped(TotalShown(3), [&] {
            if (!nested)
                return close();
            // At the inner run's first pump, before it touches a file.
            WhenPumped([] { return true; }, close);
            Start();
        });
        // Captures stderr around the run to check its single message about the stopped run.
        testing::internal::CaptureStderr();
        Start();
        const std::string errorOutput = testing::internal::GetCapturedStderr();

        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(errorOutput, "eolvert: the window was closed during the run over " + root.Path() +
                                   "/, which stopped before its end: run it again to convert "
                                   "the files it did not reach\n");
        EXPECT_EQ(Text("Label1"), "Run stopped: window closed");
        EXPECT_EQ(ReadFile(root / "s1/d.txt"), "d\n");
        EXPECT_EQ(ReadFile(root / "S2/c.txt"), "c\n");
        EXPECT_EQ(Caption("Panel4"), "Total : 3");
        EXPECT_TRUE(errorBox->Reports.empty());
        // The close query ran once the run had ended: the changed mask is stored.
        EXPECT_EQ(LoadExtensions(EolvertSettingsStore()), "*.TXT");
    }
}

// Exit chosen mid-run lets the run finish (total 5, S2 converted) and ends exec with 0 without the
// close query: the window stays visible and no current-user hive appears, so the mask is not
// stored.
TEST_F(FolderRunTest, ExitDuringARunLetsItFinishAndEndsTheProgramWithoutTheCloseQuery) {
    OpenWithMask({root.Path()});
    // Start is queued so that the run and the Exit happen inside the event loop that exec starts.
    QTimer::singleShot(0, form.get(), [this] {
        WhenPumped(TotalShown(3), [this] { Choose("Exit1"); });
        Start();
    });
    // Should the program not end, the test fails instead of hanging.
    QTimer::singleShot(5000, form.get(), [] { QCoreApplication::exit(1); });

    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(Caption("Panel4"), "Total : 5");
    EXPECT_EQ(ReadFile(root / "S2/c.txt"), "c\r\n");
    EXPECT_TRUE(form->isVisible()) << "the close query must not run";
    EXPECT_FALSE(HiveExists("HKEY_CURRENT_USER")) << "the changed mask must not be stored";
}

} // namespace
