#include "settings/ContextMenuVerbs.h"

#include "platform/PlatformError.h"
#include "platform/Registry.h"
#include "settings/regftyp.h"

#include <filesystem>
#include <utility>

namespace {

const std::string FolderVerbKey = "\\Directory\\shell\\Ostrel.Eolvert";

std::string FileTypeOfEntry(const std::string& entry) {
    std::string fileType = FileTypeOfExtension(entry);
    return fileType.empty() ? entry : fileType;
}

} // namespace

std::string RunningProgramPath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw EPlatformError("Cannot find the program's own file: " + error.message());
    return path.string();
}

std::string VerbCommandLine(const std::string& programPath) {
    return "\"" + programPath + "\" \"%1\"";
}

void RegisterFolderVerb(const std::string& programPath) {
    TRegistry registry;
    registry.SetRootKey(RegistryRoot::ClassesRoot);
    if (registry.OpenKey(FolderVerbKey, true) && registry.ReadString("") != VerbCaption)
        registry.WriteString("", VerbCaption);
    if (registry.OpenKey(FolderVerbKey + "\\command", true))
        registry.WriteString("", VerbCommandLine(programPath));
}

void SplitExtensions(const std::string& mask, std::vector<std::string>& extensionList) {
    if (mask.empty())
        return;
    std::string entry;
    for (char c : mask) {
        if (c == ',' || c == ';' || c == '|')
            extensionList.push_back(std::exchange(entry, {}));
        else if (c != '*' && c != '?')
            entry += c;
    }
    extensionList.push_back(entry);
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
    for (const auto& entry : extensionList)
        AddFileTypeVerb(FileTypeOfEntry(entry), FileTypeVerbName, VerbCaption, command);
}

void UnregisterFileTypeVerbs(const std::vector<std::string>& extensionList) {
    for (const auto& entry : extensionList)
        RemoveFileTypeVerb(FileTypeOfEntry(entry), FileTypeVerbName);
}
