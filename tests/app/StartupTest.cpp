/*
 * Tests how the window starts up against a registry stored for the test. A stored mask is shown
 * exactly as written. A bad value met during creation is reported once, and the window still opens
 * with its designed captions, no hint handler and the file pending. A mask stored with the wrong
 * type is reported, the default mask is kept and the command line is ignored.
 */
#include "FormDoubles.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

namespace {

// These are the hive names StoreHive is given, along with REGEDIT4 text whose keys start with the
// same name.
const char* const CurrentUser = "HKEY_CURRENT_USER";
const char* const ClassesRoot = "HKEY_CLASSES_ROOT";

TEST_F(FormTest, ShowsTheStoredMaskExactly) {
    StoreHive(CurrentUser, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert\\General]\n"
                           "\"Extensions\"=\"*.CPP; *.h|*.txt\"\n");
    Open();
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text().toStdString(), "*.CPP; *.h|*.txt");
    EXPECT_TRUE(errorBox->Reports.empty());
}

TEST_F(FormTest, FailureInCreationSkipsItsRestAndTheWindowOpensAllTheSame) {
    // A folder verb whose menu text is not a text cannot be checked: creation stops there.
    StoreHive(ClassesRoot, "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\Directory\\shell\\Ostrel.Eolvert]\n"
                           "@=dword:00000001\n");
    const TempDir dir;
    WriteFile(dir / "a.txt", "one\n");
    Open({dir / "a.txt"});

    ASSERT_EQ(errorBox->Reports.size(), 1u);
    EXPECT_EQ(errorBox->Reports[0].Caption.toStdString(), "Eolvert  v1.0");
    EXPECT_EQ(errorBox->Reports[0].Text.toStdString(), "Invalid data type for ''");
    EXPECT_TRUE(form->isVisible());
    // An empty title, TabSheet3 and captions still at their designed text show that creation
    // stopped before it set any of them.
    EXPECT_EQ(form->windowTitle().toStdString(), "");
    EXPECT_EQ(CurrentPage(), "TabSheet3");
    EXPECT_EQ(Caption("Panel1"), "Panel1");
    EXPECT_EQ(Caption("Panel4"), "Panel1");
    EXPECT_EQ(Caption("Panel10"), "Panel10");

    // The hint handler was never installed, so the status line keeps its stored text.
    PointAt(Find<QWidget>("Memo1"));
    // Both places would change the status line if hints were being shown, so the unchanged "Label1
    // " shows no handler is installed.
    PointAt(Find<QWidget>("Panel12"));
    EXPECT_EQ(Text("Label1"), "Label1 ");

    // The first showing went its own way: the file is pending and Start converts it.
    EXPECT_EQ(Text("Label2"), Shortened("Label2", dir / "a.txt"));
    QTabBar* tabs = Find<QTabWidget>("PageControl")->tabBar();
    // Start is not on TabSheet3, so the first tab is clicked before Start is pressed.
    Click(tabs, tabs->tabRect(0).center());
    Click(Find<QAbstractButton>("Start_SB"));
    EXPECT_EQ(ReadFile(dir / "a.txt"), "one\r\n");
}

TEST_F(FormTest, FailureReadingTheMaskIgnoresTheCommandLine) {
    StoreHive(CurrentUser, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert\\General]\n"
                           "\"Extensions\"=dword:00000001\n");
    const TempDir dir;
    WriteFile(dir / "a.txt", "one\n");
    Open({dir / "a.txt"});

    ASSERT_EQ(errorBox->Reports.size(), 1u);
    EXPECT_EQ(errorBox->Reports[0].Text.toStdString(), "Invalid data type for 'Extensions'");
    // This is the mask the window shows when the stored one cannot be read.
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text().toStdString(), "*.txt,*.htm");
    EXPECT_EQ(Text("Label2"), "");

    Click(Find<QAbstractButton>("Start_SB"));
    // The file stays unconverted because the failed read left nothing pending.
    EXPECT_EQ(ReadFile(dir / "a.txt"), "one\n") << "no file may be pending";
}

} // namespace
