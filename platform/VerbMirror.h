#pragma once

#include <string>
#include <vector>

/// Brings the files through which Linux file managers offer the program on their context menus in
/// line with its context-menu verbs, under XdgDataHome() (texts in FileManagerEntryTexts.h):
///  - kio/servicemenus/eolvert-context-menu.desktop, a KDE service menu (Dolphin, Konqueror);
///  - nemo/actions/eolvert-context-menu.nemo_action, a Nemo action;
///  - file-manager/actions/eolvert-context-menu.desktop, a file-manager action of freedesktop.org
///    (Caja, PCManFM-Qt);
///  - nautilus/scripts/Ostrel Eolvert, a script on Nautilus's Scripts menu.
/// They are offered for "inode/directory" when `folderVerb` holds, then for the MIME types of
/// `extensions` (the entries split from the mask whose file types carry the verb, ".txt"), each
/// once, in order, as MimeGlobs gives them; an entry without a MIME type adds none. All start
/// `programPath`, an absolute path, on the chosen path. With nothing to offer, all are removed.
/// None is a desktop entry under applications/: no type is ever claimed for the program. What
/// earlier versions wrote (applications/eolvert.desktop, which did claim types, and
/// kio/servicemenus/eolvert.desktop) is removed where it is ours, and `update-desktop-database`
/// is then run on applications/ if that command exists.
///
/// A file is rewritten only when its content changes, atomically, and only when it is missing or
/// was written here (it carries the line ManagedMark, or "# " + ManagedMark); a file of the same
/// name that the user or another program put there is left alone.
///
/// Returns true when every file is in line afterwards. False when they could not all be: no home
/// folder, a program path that a desktop entry cannot carry, a file that is not ours in the way,
/// or a failed write; the files are then each either as they were or in line. Never throws a
/// platform error, so that a start-up goes on whatever becomes of the files.
bool MirrorVerbs(const std::string& programPath, const std::vector<std::string>& extensions,
                 bool folderVerb = true);

/// Removes the files that MirrorVerbs writes and those of earlier versions, each only where it is
/// ours, and refreshes the desktop database as MirrorVerbs does. Returns the paths removed, in the
/// order above, the earlier versions' last; empty when there was nothing of ours. Throws
/// EPlatformError "Cannot remove file <path>" for the first file of ours that cannot be removed,
/// after the others have been dealt with.
std::vector<std::string> RemoveVerbMirror();
