#pragma once

#include <string>

/// The line that marks a file as written by the program: a file without it is the user's.
inline const std::string ManagedMark = "X-Eolvert-Managed=true";

/// The texts of the files through which Linux file managers offer the program on their context
/// menus. Each starts `program`, an absolute path that DesktopExecArgument accepts, on the one
/// folder or file chosen; `mimeTypes` is the ";"-ended list of the types it is offered for
/// ("inode/directory" for folders). None of them is a desktop entry under applications/, so none
/// makes the program open any type by default. Each carries ManagedMark.

/// A KDE service menu (kio/servicemenus/, executable), read by Dolphin and Konqueror.
std::string ServiceMenuText(const std::string& program, const std::string& mimeTypes);

/// A Nemo action (nemo/actions/, ".nemo_action"). Nemo knows no escape for "%" in its command,
/// so a program path holding one reaches the command through printf, in a form without "%".
std::string NemoActionText(const std::string& program, const std::string& mimeTypes);

/// A file-manager action in the format of freedesktop.org (file-manager/actions/, ".desktop"),
/// read by Caja (with its actions extension) and PCManFM-Qt.
std::string FileManagerActionText(const std::string& program, const std::string& mimeTypes);

/// A Nautilus script (nautilus/scripts/, executable; its name is its menu text), which Nautilus
/// offers for any selection: opens the window on one local folder or file and refuses any other
/// selection with a message (a dialog where zenity or notify-send can show one, else on stderr).
/// The marker is a comment, "# " + ManagedMark.
std::string NautilusScriptText(const std::string& program);

/// `text` as one word for a shell, or for GLib's parser of command lines, which reads single
/// quotes as a shell does: between single quotes, each of its own written as '\''.
std::string ShellWord(const std::string& text);
