/*
 * Runs a modal Qt save dialog from TSaveDialog's fields and writes the user's choice back into
 * them. The "|"-joined Filter is turned into Qt name filters two parts at a time, and an unpaired
 * last part is dropped. FilterIndex picks the entry shown first and afterwards records the chosen
 * one. A remembered FileName preselects that file; otherwise the dialog opens in InitialDir made
 * absolute.
 */
#include "app/SaveDialog.h"

#include "app/FileDialogSettings.h"
#include "app/PathShortening.h"

#include <QDir>
#include <QFileDialog>

namespace {

// The Qt name filter of one entry. The description is shown as it stands; the masks follow it in
// the form Qt reads, where "*" (not "*.*") matches every name.
QString NameFilter(const QString& description, QString masks) {
    masks.replace(';', ' ');
    // For example, "Text" with "*.txt;*.*" gives "Text (*.txt *)".
    masks.replace("*.*", "*");
    return description + " (" + masks + ")";
}

QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(NameFilter(parts[i], parts[i + 1]));
    return filters;
}

QString Suffix(QString extension) {
    // Both "*.txt" and ".txt" give "txt", the form setDefaultSuffix expects.
    while (extension.startsWith('*') || extension.startsWith('.'))
        extension.remove(0, 1);
    return extension;
}

} // namespace

bool TSaveDialog::Execute(QWidget* owner) {
    KeepNoFileDialogSettings();
    QFileDialog dialog(owner, Title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
    const QStringList filters = NameFilters(Filter);
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[FilterIndex - 1]);
    dialog.setDefaultSuffix(Suffix(DefaultExt));
    if (FileName.empty())
        dialog.setDirectory(QDir(InitialDir).absolutePath());
    else
        dialog.selectFile(DisplayPath(FileName));

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
    // A filter not in the list gives -1 + 1 = 0, which the range check above skips on the next
    // call.
    FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}
