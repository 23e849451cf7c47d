/*
 * Asks for a folder in Qt's own directory-only dialog. It first stops the dialog's settings files,
 * then opens at Selection or else at Root's folder, and can add a status line. A confirmed choice
 * is stored in Selection as file-system bytes.
 */
#include "app/BrowseDr.h"

#include "app/FileDialogSettings.h"
#include "app/PathShortening.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace {

QString RootFolder(TRootID root) {
    // idDrives opens at the file-system root; idDesktop, and any other value, opens at the home
    // folder.
    return root == idDrives ? QDir::rootPath() : QDir::homePath();
}

// Puts a status line under the dialog's own controls that shows the folder under selection.
void AddSelectionStatus(QFileDialog& dialog) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // Only a grid layout gets the status line; with any other layout the dialog shows none.
    if (!grid)
        return;
    auto* status = new QLabel(&dialog);
    status->setObjectName("SelectionStatus");
    status->setTextFormat(Qt::PlainText);
    status->setFrameShape(QFrame::StyledPanel);
    status->setFrameShadow(QFrame::Sunken);
    // The new row goes below every existing row and spans all of its columns.
    grid->addWidget(status, grid->rowCount(), 0, 1, grid->columnCount());
    QObject::connect(&dialog, &QFileDialog::currentChanged, status,
                     [status](const QString& path) { status->setText(path); });
    status->setText(dialog.directory().absolutePath());
}

} // namespace

bool TdfsBrowseDirectoryDlg::Execute(QWidget* owner) {
    KeepNoFileDialogSettings();
    QFileDialog dialog(owner, Title);
    // Qt's own dialog, so that the status line can be added to it.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setDirectory(Selection.empty() ? RootFolder(Root) : DisplayPath(Selection));
    if (ShowSelectionInStatus)
        AddSelectionStatus(dialog);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // encodeName turns the chosen path into the bytes the file system uses, which is the form
    // Selection keeps.
    Selection = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
    return true;
}
