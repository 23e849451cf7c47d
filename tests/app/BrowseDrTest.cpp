/*
 * Tests the folder dialog wrapper through ExecuteAnswering, which passes the shown QFileDialog to
 * a callback that checks it and then accepts or rejects it. One test expects Title, Selection and
 * ShowSelectionInStatus to reach the window title, the start folder and a SelectionStatus label,
 * and OK to keep the selection; the other expects Root idDrives without a selection to open at the
 * file system root.
 */
#include "app/BrowseDr.h"

#include "DialogAnswering.h"
#include "TempDir.h"

#include <QLabel>

namespace {

TEST(TdfsBrowseDirectoryDlg, OpensAtTheSelectionAndShowsItInItsStatusLine) {
    const TempDir dir;
    MakeDirs(dir / "picked");
    TdfsBrowseDirectoryDlg dialog;
    dialog.Title = "... Select a Folder with Files to Modify ...";
    dialog.ShowSelectionInStatus = true;
    dialog.Selection = dir / "picked";

    const bool confirmed = ExecuteAnswering(dialog, [&](QFileDialog* shown) {
        EXPECT_EQ(shown->windowTitle(), dialog.Title);
        EXPECT_EQ(shown->directory().absolutePath().toStdString(), dir / "picked");
        auto* status = shown->findChild<QLabel*>("SelectionStatus");
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text().toStdString(), dir / "picked");
        // As the dialog's OK button does.
        static_cast<QDialog*>(shown)->accept();
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(dialog.Selection, dir / "picked");
}

TEST(TdfsBrowseDirectoryDlg, CancelKeepsTheSelection) {
    TdfsBrowseDirectoryDlg dialog;
    dialog.Root = idDrives;
    const bool confirmed = ExecuteAnswering(dialog, [](QFileDialog* shown) {
        EXPECT_EQ(shown->directory().absolutePath(), QDir::rootPath());
        shown->reject();
    });
    EXPECT_FALSE(confirmed);
    // Still unset after the cancel: a rejected dialog copies nothing back into Selection.
    EXPECT_EQ(dialog.Selection, "");
}

} // namespace
