#pragma once

#include <memory>
#include <string>

/// The registry roots the program reaches.
enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };

/// The folder that keeps the registry on this system: $XDG_CONFIG_HOME/eolvert/registry when
/// XDG_CONFIG_HOME holds an absolute path, else ~/.config/eolvert/registry. Read anew at each call.
std::string DefaultRegistryFolder();

/// An accessor on the registry: one root selected, at most one key open. Key paths separate their
/// names with backslashes; a path that begins with a backslash is taken from the root, any other
/// from the open key, or from the root when none is open; one backslash at the end is ignored, and
/// an empty path names the key it is taken from. Key and value names compare regardless of
/// letter case; a created key keeps the case it was given. The empty value name is the key's
/// default value.
///
/// A root that the user may not write opens read-only only: OpenKey and KeyExists report false
/// there and nothing can be written. A stored registry that cannot be read as such raises
/// ERegistryException naming it; it is never written over.
class TRegistry {
public:
    /// An accessor on HKEY_CURRENT_USER with no key open, keeping the registry in `folder`.
    explicit TRegistry(const std::string& folder = DefaultRegistryFolder());
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    /// Selects the root that paths are taken from; closes the open key.
    void SetRootKey(RegistryRoot root);

    /// Opens `key` for reading and writing, creating it and every missing key above it first when
    /// `canCreate`. On success the key becomes the open key; on failure (missing and not to be
    /// created, no rights, a name that cannot be stored, deeper than MaxKeyDepth) the open key
    /// stays as it was.
    bool OpenKey(const std::string& key, bool canCreate);
    /// Opens an existing `key` for reading only, as OpenKey does otherwise.
    bool OpenKeyReadOnly(const std::string& key);
    /// Afterwards no key is open.
    void CloseKey();

    /// True only when a key is open and holds a value of that name, of any type.
    bool ValueExists(const std::string& name) const;
    /// The text of the open key's value `name` up to its first zero byte; the empty text when the
    /// value is absent, holds no data, or no key is open. A REG_EXPAND_SZ value is returned
    /// unexpanded. Throws ERegistryException "Invalid data type for '<name>'" for any other type.
    std::string ReadString(const std::string& name) const;
    /// Stores `value` as the REG_SZ value `name` of the open key (the text and a zero byte).
    /// Throws ERegistryException "Failed to set data for '<name>'" when no key is open, the key was
    /// opened read-only or has gone, or the registry cannot be written; nothing is written then.
    void WriteString(const std::string& name, const std::string& value);

    /// True when `key` exists and could be opened for reading and writing.
    bool KeyExists(const std::string& key) const;
    /// Deletes `key` with all its sub-keys. A path that names no key below the key it is taken
    /// from (the root, or the open key itself) deletes nothing. False when nothing was deleted.
    bool DeleteKey(const std::string& key);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/// Gathers the registry changes that this thread makes while it lives, so that each registry file
/// is rewritten once rather than at every change. The first change of a root takes the lock of its
/// file and loads it; later reads and changes of that root use the copy in memory, and other
/// processes that change it wait for the lock. Commit, or the end of the batch (also through an
/// error), writes each changed root once and lets the locks go. A batch begun while another lives
/// on the thread joins it: only the outermost one writes.
class RegistryBatch {
public:
    RegistryBatch();
    /// Writes what Commit has not written yet; a failure to write then goes unreported.
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;

    /// Writes every root changed so far, each once, and lets the locks go; later changes start
    /// anew. Throws ERegistryException "Cannot write registry file <path>" when a file could not
    /// be replaced, after the others were written; that file is as it was. In a batch that joined
    /// another, does nothing.
    void Commit();

    struct Held;

private:
    std::unique_ptr<Held> held;
};
