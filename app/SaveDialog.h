#pragma once

#include <QString>
#include <string>

class QWidget;

/// The dialog that asks for the name of a file to save. Its settings are set once; between uses
/// it keeps the last chosen name and filter entry, and offers them again.
class TSaveDialog {
public:
    virtual ~TSaveDialog() = default;

    QString Title;
    /// Pairs of description and pattern, all joined by "|": "Text (*.txt)|*.txt|Any|*.*".
    /// A pattern may list several masks separated by ";"; "*.*" matches every name.
    QString Filter;
    /// The 1-based filter entry in force, the one the user chose last.
    int FilterIndex = 1;
    /// The folder the dialog opens in while no file has been chosen; "." is the current folder.
    QString InitialDir;
    /// Appended to a name typed without an extension; a leading "*." is ignored.
    QString DefaultExt;
    /// The chosen file, as bytes for the file system.
    std::string FileName;

    /// Shows the dialog modally over `owner`. True when the user confirmed a name, which is then
    /// in `FileName`; an existing file is accepted without asking whether to replace it.
    virtual bool Execute(QWidget* owner);
};
