#include "settings/regftyp.h"

#include "platform/Registry.h"

namespace {

/// An empty name would put the verb's keys at the root of HKEY_CLASSES_ROOT, and a backslash
/// would make the name a path: neither is the name of a file type.
bool NamesAFileType(const std::string& fileType) {
    return !fileType.empty() && fileType.find('\\') == std::string::npos;
}

} // namespace

std::string FileTypeKeyName(const std::string& fileType) {
    if (fileType.starts_with('.'))
        return fileType.substr(1) + "_auto_file";
    return fileType;
}

std::string FileTypeVerbKey(const std::string& fileType, const std::string& verbName) {
    return FileTypeKeyName(fileType) + "\\Shell\\" + verbName;
}

void AddFileTypeVerb(const std::string& fileType, const std::string& verbName,
                     const std::string& caption, const std::string& command) {
    if (!NamesAFileType(fileType))
        return;
    const std::string verbKey = FileTypeVerbKey(fileType, verbName.empty() ? caption : verbName);
    TRegistry registry;
    registry.SetRootKey(RegistryRoot::ClassesRoot);
    // A key that cannot be created leaves none open, so the write fails and says so.
    registry.OpenKey(verbKey, true);
    registry.WriteString("", caption);
    registry.CloseKey();
    registry.OpenKey(verbKey + "\\Command", true);
    registry.WriteString("", command);
}

void RemoveFileTypeVerb(const std::string& fileType, const std::string& verbName) {
    if (!NamesAFileType(fileType))
        return;
    TRegistry registry;
    registry.SetRootKey(RegistryRoot::ClassesRoot);
    if (registry.OpenKey(FileTypeKeyName(fileType) + "\\shell", true) &&
        registry.KeyExists(verbName))
        registry.DeleteKey(verbName);
}

bool HasFileTypeVerb(const std::string& fileType, const std::string& verbName) {
    if (!NamesAFileType(fileType))
        return false;
    TRegistry registry;
    registry.SetRootKey(RegistryRoot::ClassesRoot);
    return registry.OpenKeyReadOnly(FileTypeVerbKey(fileType, verbName) + "\\Command");
}
