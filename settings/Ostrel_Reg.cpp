/*
 * Implements the settings store: the name setters keep the section path in step with company and
 * application name, and each read or write makes its own TRegistry on the selected root, opens
 * Section\subkey and touches one value. Both reads go through Read, which differs only in how the
 * key is opened, so nothing is cached between calls.
 */
#include "settings/Ostrel_Reg.h"

void TOstrel_Registry::UpdateSection() {
    // Replaces any path given to SetSection, so that path lasts only until the next change of
    // either name.
    section = "Software\\" + company + "\\" + applicationName;
}

void TOstrel_Registry::SetApplicationName(const std::string& value) {
    if (value.empty())
        return;
    applicationName = value;
    UpdateSection();
}

void TOstrel_Registry::SetCompany(const std::string& value) {
    if (value.empty())
        return;
    company = value;
    UpdateSection();
}

void TOstrel_Registry::SetRootKey(x_RootKey value) {
    rootKey = value;
}

RegistryRoot TOstrel_Registry::SelectedRoot() const {
    // Any root other than local machine maps to the current user.
    return rootKey == rkHKEY_LOCAL_MACHINE ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser;
}

void TOstrel_Registry::SetSection(const std::string& value) {
    if (!value.empty())
        section = value;
}

std::string TOstrel_Registry::ReadSetting(const std::string& subkey, const std::string& name,
                                          const std::string& defaultValue) const {
    return Read(subkey, name, defaultValue, false);
}

std::string TOstrel_Registry::ReadSettingReadOnly(const std::string& subkey,
                                                  const std::string& name,
                                                  const std::string& defaultValue) const {
    return Read(subkey, name, defaultValue, true);
}

std::string TOstrel_Registry::Read(const std::string& subkey, const std::string& name,
                                   const std::string& defaultValue, bool readOnly) const {
    TRegistry registry;
    registry.SetRootKey(SelectedRoot());
    // A key that cannot be opened leaves none open, and the value test then reports it absent.
    const std::string key = section + "\\" + subkey;
    // OpenKey with false never creates the key, so neither read mode adds anything to the
    // registry.
    if (readOnly)
        registry.OpenKeyReadOnly(key);
    else
        registry.OpenKey(key, false);
    return registry.ValueExists(name) ? registry.ReadString(name) : defaultValue;
}

void TOstrel_Registry::WriteSetting(const std::string& subkey, const std::string& name,
                                    const std::string& value, bool canCreate) const {
    TRegistry registry;
    registry.SetRootKey(SelectedRoot());
    // A key that cannot be opened leaves none open, and the write then fails naming the value.
    registry.OpenKey(section + "\\" + subkey, canCreate);
    registry.WriteString(name, value);
}
