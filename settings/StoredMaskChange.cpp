#include "settings/StoredMaskChange.h"

#include "settings/ContextMenuVerbs.h"
#include "settings/ExtensionsSetting.h"

void ChangeStoredMask(const TOstrel_Registry& store, std::string& storedMask,
                      const std::string& newMask, std::vector<std::string>& extensionList,
                      const std::string& programPath) {
    // One group, so that each registry file is rewritten once and the file managers' entries are
    // brought in line once.
    VerbChanges changes(programPath);
    extensionList.clear();
    SplitExtensions(storedMask, extensionList);
    UnregisterFileTypeVerbs(extensionList, programPath);
    storedMask = newMask;
    SaveExtensions(store, storedMask);
    extensionList.clear();
    SplitExtensions(storedMask, extensionList);
    RegisterFileTypeVerbs(extensionList, programPath);
    changes.Commit();
}
