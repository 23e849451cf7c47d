#include "DialogAnswering.h"
#include "TempDir.h"
#include "app/BrowseDr.h"
#include "app/SaveDialog.h"

#include <filesystem>

namespace {

/// Uses both file dialogs as a person would, in a folder of their own: the save dialog given a
/// name and confirmed, the folder dialog moved to a sub-folder and confirmed. Each must offer no
/// history but the folder it opened in: nothing of earlier dialogs, in this process or before.
void UseBothDialogs() {
    const TempDir dir;
    MakeDirs(dir / "picked");
    const QString opened = QString::fromStdString(dir.Path());
    const auto history = [](QFileDialog* shown) {
        return shown->history().join('\n').toStdString();
    };

    TSaveDialog saveDialog;
    saveDialog.Filter = "Text File ( *.txt )|*.txt";
    saveDialog.InitialDir = opened;
    ExecuteAnswering(saveDialog, [&](QFileDialog* shown) {
        EXPECT_EQ(history(shown), dir.Path()) << "save dialog";
        shown->selectFile(QString::fromStdString(dir / "list.txt"));
        // As the dialog's OK button does.
        static_cast<QDialog*>(shown)->accept();
    });
    TdfsBrowseDirectoryDlg browseDialog;
    browseDialog.Selection = dir.Path();
    ExecuteAnswering(browseDialog, [&](QFileDialog* shown) {
        EXPECT_EQ(history(shown), dir.Path()) << "folder dialog";
        shown->setDirectory(QString::fromStdString(dir / "picked"));
        static_cast<QDialog*>(shown)->accept();
    });
}

TEST(FileDialogs, KeepNoSettingsOnDiskAndReadNone) {
    const std::string settingsFile =
        qEnvironmentVariable("XDG_CONFIG_HOME").toStdString() + "/QtProject.conf";

    // Settings as Qt's dialogs leave them: places in their history, which they would offer
    // again, and the last folder visited.
    const TempDir earlier;
    const std::string planted = "[FileDialog]\nhistory=file://" + earlier.Path() +
                                "\nlastVisited=file://" + earlier.Path() +
                                "\nsidebarWidth=90\nqtVersion=" + QT_VERSION_STR + "\n";
    WriteFile(settingsFile, planted);
    UseBothDialogs();
    EXPECT_EQ(ReadFile(settingsFile), planted);

    std::filesystem::remove(settingsFile);
    UseBothDialogs();
    EXPECT_FALSE(std::filesystem::exists(settingsFile));
}

} // namespace
