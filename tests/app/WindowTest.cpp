/*
 * Tests the main window through the FormTest helpers Open, Find, Caption, Text, Click, Choose and
 * PointAt. It covers the captions and fixed size of a fresh window and the target shown from the
 * command-line argument, shortened to fit its label. It also covers the direction radio buttons
 * and menu items kept in step and the hints written to the status label Label1.
 */
#include "FormDoubles.h"
#include "TempDir.h"
#include "app/Panel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

TEST_F(FormTest, OpensOnTheOptionsPageWithTheCaptionsOfCreation) {
    Open();

    EXPECT_EQ(form->windowTitle().toStdString(), "Eolvert    (c) 2026 Ostrel - eolvert.example");
    EXPECT_EQ(CurrentPage(), "TabSheet1");
    EXPECT_EQ(Caption("Panel1"), "Modifyed");
    EXPECT_EQ(Caption("Panel4"), "Total");
    EXPECT_EQ(Text("Label1"), "");
    EXPECT_EQ(Text("Label2"), "");
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text().toStdString(), "*.txt,*.htm");
    EXPECT_TRUE(Find<QRadioButton>("RB1")->isChecked());
    EXPECT_TRUE(Find<QAction>("UnixtoWindows1")->isChecked());
    EXPECT_EQ(Caption("Panel10"), "Ostrel Eolvert v1.1");
    EXPECT_EQ(Caption("Panel11"), "(c) 2026 Ostrel");
    EXPECT_EQ(Caption("Panel12"), "eolvert.example");
    EXPECT_TRUE(errorBox->Reports.empty());

    // The client area has a fixed size, and equal minimum and maximum sizes keep the user from
    // resizing it.
    EXPECT_EQ(form->centralWidget()->size(), QSize(342, 226));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the window must not be resizable";
    // Neither a minimize nor a maximize button may be offered.
    EXPECT_FALSE(form->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// `make` builds one case's command-line argument inside the case's own temporary folder and
// returns it.
struct ArgumentCase {
    const char* name;
    std::string (*make)(const TempDir& dir);
};

// A file, a folder and a path that names nothing are all shown the same way, and none of them
// raises an error.
const ArgumentCase argumentCases[] = {
    {"existing file",
     [](const TempDir& dir) {
         WriteFile(dir / "a.txt", "x\n");
         return dir / "a.txt";
     }},
    {"existing folder", [](const TempDir& dir) { return dir.Path(); }},
    {"path that names nothing", [](const TempDir& dir) { return dir / "none"; }},
};

TEST_F(FormTest, ShowsTheCommandLineArgumentAsTheTarget) {
    for (const ArgumentCase& c : argumentCases) {
        SCOPED_TRACE(c.name);
        // A new TempDir for each case, so every case starts in an empty folder.
        const TempDir dir;
        const std::string argument = c.make(dir);
        Open({argument});
        // Shortened computes the expected text for Label2 itself, so the check does not depend on
        // the font's measurements.
        EXPECT_EQ(Text("Label2"), Shortened("Label2", argument));
        EXPECT_TRUE(errorBox->Reports.empty());
    }
}

TEST_F(FormTest, ShortensALongTargetToTheLabelKeepingTheFileName) {
    const TempDir dir;
    // Deep enough that the full path cannot fit the label and has to be shortened.
    const std::string folder = dir / "a-rather-long-folder-name/with/several/levels/below/it";
    MakeDirs(folder);
    WriteFile(folder + "/the-file.txt", "x\n");
    Open({folder + "/the-file.txt"});

    QLabel* label2 = Find<QLabel>("Label2");
    const QString shown = label2->text();
    // The head of the path is replaced by "/.../", while the last folder and the file name are
    // kept.
    EXPECT_TRUE(shown.startsWith("/.../")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/it/the-file.txt")) << shown.toStdString();
    // The shortened text must fit within 311 pixels in the label's own font.
    EXPECT_LE(label2->fontMetrics().horizontalAdvance(shown), 311);
    // Right alignment keeps the kept tail against the label's right edge.
    EXPECT_TRUE(label2->alignment() & Qt::AlignRight);
}

TEST_F(FormTest, DirectionButtonsAndMenuItemsStayInStep) {
    Open();
    QRadioButton* rb1 = Find<QRadioButton>("RB1");
    QRadioButton* rb2 = Find<QRadioButton>("RB2");
    QAction* unixToWindows = Find<QAction>("UnixtoWindows1");
    QAction* windowsToUnix = Find<QAction>("WindowstoUnix1");

    struct Step {
        const char* name;
        std::function<void()> act;
        bool unixToWindowsAfter;
    };
    // A sequence of steps in which each starts from the state the one before left. Repeating a
    // choice, or choosing the direction already in force, must leave all four controls unchanged.
    const Step steps[] = {
        {"menu: Windows to Unix", [&] { Choose("WindowstoUnix1"); }, false},
        {"menu: Windows to Unix again", [&] { Choose("WindowstoUnix1"); }, false},
        {"click RB1", [&] { Click(rb1); }, true},
        {"click RB1 again", [&] { Click(rb1); }, true},
        {"menu: Unix to Windows while in force", [&] { Choose("UnixtoWindows1"); }, true},
        {"click RB2", [&] { Click(rb2); }, false},
        {"menu: Unix to Windows", [&] { Choose("UnixtoWindows1"); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // After every step exactly one radio button and one menu item are checked, and they name
        // the same direction.
        EXPECT_EQ(rb1->isChecked(), step.unixToWindowsAfter);
        EXPECT_EQ(rb2->isChecked(), !step.unixToWindowsAfter);
        EXPECT_EQ(unixToWindows->isChecked(), step.unixToWindowsAfter);
        EXPECT_EQ(windowsToUnix->isChecked(), !step.unixToWindowsAfter);
    }
}

TEST_F(FormTest, StatusLineShowsTheHintUnderThePointerOnlyWhenItChanges) {
    Open();
    QLabel* label1 = Find<QLabel>("Label1");
    auto* pages = Find<QTabWidget>("PageControl");
    const std::string targetHint = "... Actual Folder or File to Process ...";

    // Pointing at a control writes its hint to Label1.
    PointAt(Find<QRadioButton>("RB1"));
    EXPECT_EQ(Text("Label1"), "Change Text Files from Unix to Windows style");
    PointAt(pages->tabBar());
    EXPECT_EQ(Text("Label1"), "") << "the page tabs have no hint";
    PointAt(Find<QLabel>("Label2"));
    EXPECT_EQ(Text("Label1"), targetHint);

    // A text written to the status line by a run stays while the hint stays the same: the frame
    // of the label carries the label's hint.
    label1->setText("Finished");
    // Point (1, 1) lands on Panel13's frame rather than on the label inside it, and the frame
    // carries the same hint, so the run's text is not overwritten.
    PointAt(Find<TPanel>("Panel13"), {1, 1});
    EXPECT_EQ(Text("Label1"), "Finished");
    PointAt(Find<QLineEdit>("Edit1"));
    EXPECT_EQ(Text("Label1"), "... Type of Files to be modifyed ...");

    // The list has no hint of its own on its inner parts; they show the list's.
    Click(pages->tabBar(), pages->tabBar()->tabRect(1).center());
    EXPECT_EQ(CurrentPage(), "TabSheet2");
    PointAt(Find<QWidget>("RichEdit1"));
    EXPECT_EQ(Text("Label1"), "... Right-Click to Save as File ...");
    // The third tab holds Memo1, the help text.
    Click(pages->tabBar(), pages->tabBar()->tabRect(2).center());
    PointAt(Find<QWidget>("Memo1"));
    EXPECT_EQ(Text("Label1"), "") << "the help text has no hint";
}

} // namespace
