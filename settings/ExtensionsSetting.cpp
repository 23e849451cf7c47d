/*
 * Keeps the file mask in the settings store under General\Extensions: EolvertSettingsStore sets
 * the application and company names that form the store's key, reads fall back to DefaultMask, and
 * a save creates missing keys.
 */
#include "settings/ExtensionsSetting.h"

namespace {

const std::string Subkey = "General";
const std::string ValueName = "Extensions";

} // namespace

TOstrel_Registry EolvertSettingsStore() {
    TOstrel_Registry store;
    store.SetApplicationName("Eolvert");
    store.SetCompany("Ostrel");
    return store;
}

std::string LoadExtensions(const TOstrel_Registry& store) {
    return store.ReadSetting(Subkey, ValueName, DefaultMask);
}

std::string LoadExtensionsReadOnly(const TOstrel_Registry& store) {
    return store.ReadSettingReadOnly(Subkey, ValueName, DefaultMask);
}

void SaveExtensions(const TOstrel_Registry& store, const std::string& mask) {
    store.WriteSetting(Subkey, ValueName, mask, true);
}
