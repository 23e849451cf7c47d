#pragma once

#include "platform/Registry.h"
#include "platform/RunningProgram.h"

#include <functional>
#include <string>
#include <vector>

/// The menu text of the folder verb and of every file-type verb.
inline const std::string VerbCaption = "Ostrel  &Eolvert";
/// The name of the verb under a file type.
inline const std::string FileTypeVerbName = "Eolvert";

/// The command line of the verbs: `programPath` in double quotes, a blank, then "%1" in double
/// quotes, which the file manager replaces by the chosen folder or file.
std::string VerbCommandLine(const std::string& programPath);

/// Groups changes of the verbs and of the settings. While the outermost group of the thread lives,
/// the registry accessors work in one RegistryBatch, so each registry file is rewritten once; when
/// it commits or ends (also through an error), the files are written and the entries through which
/// Linux file managers offer the program (MirrorVerbs, under $XDG_DATA_HOME) are brought in line
/// with the verbs in the registry, once: the folder when its verb has a command, and the
/// extensions of the stored mask whose file types carry the verb, all starting `programPath`. The
/// entries are left as they are when the registry cannot be read. A group begun inside another
/// joins it.
class VerbChanges {
public:
    explicit VerbChanges(std::string programPath = RunningProgramPath());
    /// Ends the group as Commit does, reporting no error.
    ~VerbChanges();
    VerbChanges(const VerbChanges&) = delete;
    VerbChanges& operator=(const VerbChanges&) = delete;

    /// Writes the registry files and brings the entries in line; nothing in a group that joined
    /// another. Throws as RegistryBatch::Commit does, after the entries are in line.
    void Commit();

private:
    std::string programPath;
    RegistryBatch batch;
    bool outermost;
    bool committed = false;
};

/// Each routine below that writes or removes verbs runs in a VerbChanges group of its own, or
/// joins the group that is under way.

/// Writes the folder verb under HKEY_CLASSES_ROOT: sets the default value of
/// Directory\shell\Ostrel.Eolvert to VerbCaption when it differs, and always writes the command
/// line for `programPath` as the default value of its command key. Keys are created as needed; a
/// key that cannot be opened or created (no rights) is skipped without a word. Throws
/// ERegistryException "Invalid data type for ''" when the verb's default value is not a text;
/// the command key is then not written.
void RegisterFolderVerb(const std::string& programPath = RunningProgramPath());

/// Appends the entries of `mask` to `extensionList`: the parts between ",", ";" and "|", each
/// without its "*" and "?" characters and without the blanks and tabs at its start and end (those
/// inside stay). Every separator ends an entry, empty or not, and the last part is an entry too;
/// an empty mask adds none. "*.txt; *.htm " gives ".txt" and ".htm", "*.*" gives ".", "*" gives
/// one empty entry.
void SplitExtensions(const std::string& mask, std::vector<std::string>& extensionList);

/// The file type registered for the extension `ext` (the default value of HKEY_CLASSES_ROOT\ext),
/// or the empty text when there is none or `ext` is empty. Throws ERegistryException "Invalid data
/// type for ''" when that default value is not a text.
std::string FileTypeOfExtension(const std::string& ext);

/// Adds the verb FileTypeVerbName to the file type of every entry of `extensionList`, in order:
/// the type registered for the entry, or the entry itself when none is (see AddFileTypeVerb for
/// the key names, and for entries that name no file type). The command starts `programPath`.
/// Throws on the first entry whose verb cannot be written; later entries get none.
void RegisterFileTypeVerbs(const std::vector<std::string>& extensionList,
                           const std::string& programPath = RunningProgramPath());

/// Removes the verb FileTypeVerbName from the file type of every entry of `extensionList`, found
/// as RegisterFileTypeVerbs finds it (see RemoveFileTypeVerb). `programPath` is the program that
/// the remaining entries of the file managers start.
void UnregisterFileTypeVerbs(const std::vector<std::string>& extensionList,
                             const std::string& programPath = RunningProgramPath());

/// Undoes what the routines above put in place for file managers: removes their entries
/// (RemoveVerbMirror), then deletes from HKEY_CLASSES_ROOT the folder verb and the verb of every
/// file type of the stored mask, each with its command; the keys above them stay. Creates no key.
/// Calls `removed` with each file removed and each key deleted, as "HKEY_CLASSES_ROOT\<key>",
/// at once. Throws EPlatformError "Cannot remove key <name>" for a verb that may not be deleted,
/// and as RemoveVerbMirror and LoadExtensions do; what was removed before has been reported.
void RemoveVerbs(const std::function<void(const std::string&)>& removed);
