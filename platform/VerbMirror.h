#pragma once

#include <string>
#include <vector>

/// Brings the files through which Linux file managers offer the program in line with its
/// context-menu verbs, under XdgDataHome():
///  - applications/eolvert.desktop, a desktop entry that puts the program in "Open With";
///  - kio/servicemenus/eolvert.desktop, an executable KDE service menu with one action, so that
///    Dolphin shows the entry on the context menu itself.
/// Both list "inode/directory" when `folderVerb` holds, then the MIME types of `extensions` (the
/// entries split from the mask whose file types carry the verb, ".txt"), each once, in order, as
/// MimeGlobs gives them; an entry without a MIME type adds none. Both start `programPath`, an
/// absolute path, on the chosen path. With nothing to list, both files are removed.
///
/// A file is rewritten only when its content changes, atomically, and only when it is missing or
/// was written here (it carries the line "X-Eolvert-Managed=true"); a file of the same name that
/// the user or another program put there is left alone. When the desktop entry was written or
/// removed, `update-desktop-database` is run on its folder if that command exists.
///
/// Returns true when both files are in line afterwards. False when they could not be: no home
/// folder, a program path that a desktop entry cannot carry, a file that is not ours in the way,
/// or a failed write; the files are then each either as they were or in line. Never throws a
/// platform error, so that a start-up goes on whatever becomes of the files.
bool MirrorVerbs(const std::string& programPath, const std::vector<std::string>& extensions,
                 bool folderVerb = true);

/// Removes the two files that MirrorVerbs writes, each only where it is ours, and refreshes the
/// desktop database as MirrorVerbs does. Returns the paths removed, the desktop entry first; empty
/// when there was nothing of ours. Throws EPlatformError "Cannot remove file <path>" when a file of
/// ours cannot be removed, after the other has been dealt with.
std::vector<std::string> RemoveVerbMirror();
