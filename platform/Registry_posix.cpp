/*
 * Keeps each registry root as a hive file in one folder, named after the root. The accessor itself
 * holds only the root, the open key's path from the root and whether that key was opened for
 * writing. Every read loads the hive anew. Every change goes through HiveFile::Update with a
 * callback that edits the loaded tree; the callback returns false when it left the tree unchanged,
 * so callers that must tell a no-op from success keep a flag of their own.
 */
#include "platform/HiveFile.h"
#include "platform/PlatformError.h"
#include "platform/RegFile.h"
#include "platform/Registry.h"
#include "platform/XdgFolders.h"

#include <optional>
#include <vector>

namespace {

using KeyPath = std::vector<std::string>;

// Only a leading backslash marks a path taken from the root.
bool IsFromRoot(const std::string& key) {
    return !key.empty() && key.front() == '\\';
}

// These names also name the hive files, through Impl::Hive.
const char* RegistryRootName(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser:
        return "HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    }
    return "";
}

} // namespace

std::string DefaultRegistryFolder() {
    const std::string configHome = XdgConfigHome();
    if (configHome.empty())
        throw ERegistryException("Cannot find the home folder that keeps the registry");
    return configHome + "/eolvert/registry";
}

struct TRegistry::Impl {
    std::string folder;
    RegistryRoot root = RegistryRoot::CurrentUser;
    // Empty when no key is open; an empty vector means the root itself is open.
    std::optional<KeyPath> openKey;
    // Meaningful only while openKey holds a path.
    bool openForWriting = false;

    // Built at each call, so a change of root or folder takes effect at once.
    HiveFile Hive() const { return HiveFile(folder, RegistryRootName(root)); }

    /// The names from the root down to `key`, or nothing when `key` is not a valid path or leads
    /// deeper than a hive file can hold.
    std::optional<KeyPath> Resolve(const std::string& key) const {
        std::string_view rest = key;
        KeyPath names;
        if (IsFromRoot(key))
            rest.remove_prefix(1);
        else if (openKey)
            names = *openKey;
        // After one leading backslash is stripped, another one means an empty first name, as in
        // "\\\\x"; that path is rejected.
        if (rest.starts_with('\\'))
            return std::nullopt;
        // Example: open key {"Software"} and "Eolvert\\Settings\\" give {"Software", "Eolvert",
        // "Settings"}.
        if (rest.ends_with('\\'))
            rest.remove_suffix(1);
        // "" and "\\" name the open key or the root.
        if (rest.empty())
            return names;
        for (;;) {
            std::size_t end = rest.find('\\');
            std::string_view name = rest.substr(0, end);
            if (!IsStorableKeyName(name))
                return std::nullopt;
            names.emplace_back(name);
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
        // The limit counts the names inherited from the open key as well.
        if (names.size() > MaxKeyDepth)
            return std::nullopt;
        return names;
    }

    /// The open key as stored now, or nothing when none is open, it has gone, or the root cannot
    /// be read.
    std::optional<RegKey> LoadOpenKey() const {
        if (!openKey)
            return std::nullopt;
        std::optional<RegKey> hive = Hive().Load();
        const RegKey* key = hive ? hive->Find(*openKey) : nullptr;
        return key ? std::optional<RegKey>(*key) : std::nullopt;
    }

    bool KeyIsStored(const KeyPath& path) const {
        std::optional<RegKey> hive = Hive().Load();
        return hive && hive->Find(path);
    }
};

TRegistry::TRegistry(const std::string& folder) : impl(std::make_unique<Impl>()) {
    impl->folder = folder;
}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(RegistryRoot root) {
    CloseKey();
    impl->root = root;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    std::optional<KeyPath> path = impl->Resolve(key);
    HiveFile hive = impl->Hive();
    // A root the user may not write fails here, before anything is loaded.
    if (!path || !hive.MayWrite())
        return false;
    bool opened = impl->KeyIsStored(*path);
    if (!opened && canCreate) {
        // The path is checked again inside the update, because the hive may have changed since
        // KeyIsStored loaded it.
        opened = hive.Update([&](RegKey& root) {
            if (root.Find(*path))
                return false;
            RegKey* created = &root;
            for (const auto& name : *path)
                created = &created->AddSubKey(name);
            return true;
        });
    }
    if (opened) {
        // The open key changes only on success; a failure leaves the earlier one open.
        impl->openKey = std::move(path);
        impl->openForWriting = true;
    }
    return opened;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
    std::optional<KeyPath> path = impl->Resolve(key);
    // No write check is made here, so read-only roots can be opened this way.
    if (!path || !impl->KeyIsStored(*path))
        return false;
    impl->openKey = std::move(path);
    impl->openForWriting = false;
    return true;
}

void TRegistry::CloseKey() {
    impl->openKey.reset();
}

bool TRegistry::ValueExists(const std::string& name) const {
    std::optional<RegKey> key = impl->LoadOpenKey();
    return key && key->FindValue(name);
}

std::string TRegistry::ReadString(const std::string& name) const {
    std::optional<RegKey> key = impl->LoadOpenKey();
    const RegValue* value = key ? key->FindValue(name) : nullptr;
    if (!value)
        return "";
    if (value->Type != RegType::String && value->Type != RegType::ExpandString)
        throw ERegistryException("Invalid data type for '" + name + "'");
    // When there is no zero byte, find returns npos and the whole data is returned.
    return value->Data.substr(0, value->Data.find('\0'));
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    bool keyFound = false;
    // Short-circuiting means the hive is neither loaded nor written when no key is open, the key
    // is read-only or the name cannot be stored.
    bool saved =
        impl->openKey && impl->openForWriting && IsStorableValueName(name) &&
        impl->Hive().Update([&](RegKey& root) {
            RegKey* key = root.Find(*impl->openKey);
            keyFound = key != nullptr;
            const std::string data = value + '\0';
            const RegValue* stored = key ? key->FindValue(name) : nullptr;
            // An identical REG_SZ value is left alone, so the file is not rewritten for nothing.
            if (!key || (stored && stored->Type == RegType::String && stored->Data == data))
                return false;
            key->SetValue({name, RegType::String, data});
            return true;
        });
    // keyFound is false when the open key was deleted since it was opened.
    if (!saved || !keyFound)
        throw ERegistryException("Failed to set data for '" + name + "'");
}

bool TRegistry::KeyExists(const std::string& key) const {
    std::optional<KeyPath> path = impl->Resolve(key);
    return path && impl->Hive().MayWrite() && impl->KeyIsStored(*path);
}

bool TRegistry::DeleteKey(const std::string& key) {
    std::optional<KeyPath> path = impl->Resolve(key);
    // base is the length of the path the key is taken from. For example, with {"A"} open,
    // DeleteKey("") resolves to {"A"}; its size 1 does not exceed 1, so nothing is deleted.
    std::size_t base = IsFromRoot(key) || !impl->openKey ? 0 : impl->openKey->size();
    if (!path || path->size() <= base)
        return false;
    bool deleted = false;
    bool saved = impl->Hive().Update([&](RegKey& root) {
        // The parent is found in the freshly loaded tree, so a parent that has gone makes deleted
        // false.
        RegKey* parent = root.Find(KeyPath(path->begin(), path->end() - 1));
        deleted = parent && parent->RemoveSubKey(path->back());
        return deleted;
    });
    return saved && deleted;
}
