#pragma once

#include <QString>
#include <string>

class QWidget;

/// Where the folder dialog's tree starts.
enum TRootID {
    /// The user's home folder.
    idDesktop,
    /// The root of the file system, above every mounted drive.
    idDrives,
};

/// The dialog that asks for a folder. Its settings are set once; between uses it keeps the last
/// chosen folder in `Selection` and opens there again.
class TdfsBrowseDirectoryDlg {
public:
    virtual ~TdfsBrowseDirectoryDlg() = default;

    QString Title;
    /// Where the dialog opens while `Selection` is empty.
    TRootID Root = idDesktop;
    /// Whether the dialog shows the folder under selection in a status line of its own.
    bool ShowSelectionInStatus = false;
    /// The chosen folder, as bytes for the file system. Set beforehand, the dialog opens there.
    std::string Selection;

    /// Shows the dialog modally over `owner`. True when the user confirmed a folder, which is then
    /// in `Selection`; otherwise `Selection` is left as it was.
    virtual bool Execute(QWidget* owner);
};
