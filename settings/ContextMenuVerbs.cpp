/*
 * Keeps the program's context-menu verbs under HKEY_CLASSES_ROOT and, through MirrorVerbs, the
 * Linux file-manager entries that follow them. Each writing routine runs its change inside
 * ChangeVerbs, which opens a VerbChanges group. A thread-local flag lets only the outermost group
 * commit the RegistryBatch and then re-read the folder verb and the stored mask to rebuild the
 * entries. Mask entries are split by SplitExtensions and mapped to a file type by FileTypeOfEntry,
 * which falls back to the entry itself. RemoveVerbs goes the other way: mirror files first, then
 * keys.
 */
#include "settings/ContextMenuVerbs.h"

#include "platform/PlatformError.h"
#include "platform/Registry.h"
#include "platform/VerbMirror.h"
#include "settings/ExtensionsSetting.h"
#include "settings/regftyp.h"

#include <utility>

namespace {

const std::string FolderVerbKey = "\\Directory\\shell\\Ostrel.Eolvert";

std::string FileTypeOfEntry(const std::string& entry) {
    std::string fileType = FileTypeOfExtension(entry);
    return fileType.empty() ? entry : fileType;
}

// Only the command key counts, so a verb key that holds just a caption is not mirrored as a folder
// verb.
bool HasFolderVerb() {
    TRegistry registry;
    registry.SetRootKey(RegistryRoot::ClassesRoot);
    return registry.OpenKeyReadOnly(FolderVerbKey + "\\command");
}

/// An entry whose file type cannot be read can have been given no verb.
bool EntryCarriesVerb(const std::string& entry) {
    try {
        return HasFileTypeVerb(FileTypeOfEntry(entry), FileTypeVerbName);
    } catch (const ERegistryException&) {
        return false;
    }
}

// When the verb or the mask cannot be read, MirrorVerbs is not called, so the entries stay as they
// were instead of being removed for lack of data.
void MirrorRegisteredVerbs(const std::string& programPath) {
    bool folderVerb = false;
    std::vector<std::string> entries;
    try {
        folderVerb = HasFolderVerb();
        SplitExtensions(LoadExtensions(EolvertSettingsStore()), entries);
    } catch (const EPlatformError&) {
        return;
    }
    std::erase_if(entries, [](const std::string& entry) { return !EntryCarriesVerb(entry); });
    MirrorVerbs(programPath, entries, folderVerb);
}

/// Deletes `key` (a path from the root of HKEY_CLASSES_ROOT) with its sub-keys when it exists.
void DeleteVerbKey(const std::string& key, const std::function<void(const std::string&)>& removed) {
    TRegistry registry;
    registry.SetRootKey(RegistryRoot::ClassesRoot);
    // Opened read-only first so that a missing key is never created, and closed before it is
    // deleted.
    if (!registry.OpenKeyReadOnly(key))
        return;
    registry.CloseKey();
    const std::string name = "HKEY_CLASSES_ROOT" + key;
    if (!registry.DeleteKey(key))
        throw EPlatformError("Cannot remove key " + name);
    removed(name);
}

/// Runs `change` on the verbs in a group of its own or in the one under way.
template <typename Change> void ChangeVerbs(const std::string& programPath, Change change) {
    VerbChanges changes(programPath);
    change();
    changes.Commit();
}

// Set by the outermost VerbChanges of a thread and cleared only by its destructor, so any group
// begun meanwhile sees it set and joins.
thread_local bool groupUnderWay = false;

} // namespace

VerbChanges::VerbChanges(std::string programPath)
    : programPath(std::move(programPath)), outermost(!groupUnderWay) {
    groupUnderWay = true;
}

VerbChanges::~VerbChanges() {
    if (!outermost)
        return;
    // After a Commit the entries are already mirrored; only a group ended without one, such as by
    // an exception out of ChangeVerbs' change, commits here.
    if (!committed) {
        try {
            batch.Commit();
        } catch (const EPlatformError&) {
            // A destructor may not throw; whoever must hear of the failure calls Commit.
        }
        MirrorRegisteredVerbs(programPath);
    }
    groupUnderWay = false;
}

void VerbChanges::Commit() {
    if (!outermost)
        return;
    // Set before the batch commits, so the destructor does not retry a Commit that failed.
    committed = true;
    try {
        batch.Commit();
    } catch (const EPlatformError&) {
        // The entries follow whatever the registry holds after the failure, and then the error
        // reaches the caller.
        MirrorRegisteredVerbs(programPath);
        throw;
    }
    MirrorRegisteredVerbs(programPath);
}

std::string VerbCommandLine(const std::string& programPath) {
    // For /opt/e/run this gives "/opt/e/run" "%1".
    return "\"" + programPath + "\" \"%1\"";
}

void RegisterFolderVerb(const std::string& programPath) {
    ChangeVerbs(programPath, [&] {
        TRegistry registry;
        registry.SetRootKey(RegistryRoot::ClassesRoot);
        if (registry.OpenKey(FolderVerbKey, true) && registry.ReadString("") != VerbCaption)
            registry.WriteString("", VerbCaption);
        if (registry.OpenKey(FolderVerbKey + "\\command", true))
            registry.WriteString("", VerbCommandLine(programPath));
    });
}

void SplitExtensions(const std::string& mask, std::vector<std::string>& extensionList) {
    if (mask.empty())
        return;
    // Blanks around an item are no part of its extension: "*.txt, *.htm" names ".htm".
    const auto addEntry = [&extensionList](std::string entry) {
        const std::size_t first = entry.find_first_not_of(" \t");
        entry.erase(0, first == std::string::npos ? entry.size() : first);
        // For an all-blank entry the first erase leaves it empty, find_last_not_of gives npos, and
        // npos + 1 wraps to 0, so this erase removes nothing more.
        entry.erase(entry.find_last_not_of(" \t") + 1);
        extensionList.push_back(std::move(entry));
    };
    std::string entry;
    for (char c : mask) {
        // Any separator ends an entry, so ";;" adds an empty one; "*" and "?" are dropped wherever
        // they stand, so "*.t?t" gives ".tt".
        if (c == ',' || c == ';' || c == '|')
            addEntry(std::exchange(entry, {}));
        else if (c != '*' && c != '?')
            entry += c;
    }
    addEntry(std::move(entry));
}

std::string FileTypeOfExtension(const std::string& ext) {
    if (ext.empty())
        return "";
    TRegistry registry;
    registry.SetRootKey(RegistryRoot::ClassesRoot);
    return registry.OpenKeyReadOnly("\\" + ext) ? registry.ReadString("") : "";
}

void RegisterFileTypeVerbs(const std::vector<std::string>& extensionList,
                           const std::string& programPath) {
    const std::string command = VerbCommandLine(programPath);
    ChangeVerbs(programPath, [&] {
        for (const auto& entry : extensionList)
            AddFileTypeVerb(FileTypeOfEntry(entry), FileTypeVerbName, VerbCaption, command);
    });
}

void UnregisterFileTypeVerbs(const std::vector<std::string>& extensionList,
                             const std::string& programPath) {
    ChangeVerbs(programPath, [&] {
        for (const auto& entry : extensionList)
            RemoveFileTypeVerb(FileTypeOfEntry(entry), FileTypeVerbName);
    });
}

void RemoveVerbs(const std::function<void(const std::string&)>& removed) {
    for (const std::string& file : RemoveVerbMirror())
        removed(file);
    DeleteVerbKey(FolderVerbKey, removed);
    std::vector<std::string> entries;
    SplitExtensions(LoadExtensions(EolvertSettingsStore()), entries);
    for (const auto& entry : entries) {
        const std::string fileType = FileTypeOfEntry(entry);
        // Only types that carry the verb are touched, so nothing is deleted or reported for the
        // others.
        if (HasFileTypeVerb(fileType, FileTypeVerbName))
            DeleteVerbKey("\\" + FileTypeVerbKey(fileType, FileTypeVerbName), removed);
    }
}
