#include "settings/Ostrel_Reg.h"

TOstrel_Registry::TOstrel_Registry() {
    InitDefaults();
}

void TOstrel_Registry::InitDefaults() {
    selectedRoot = RegistryRoot::CurrentUser;
    applicationName = "Test";
    company = "Ostrel";
    rootKey = rkHKEY_CURRENT_USER;
    section = "Software\\Ostrel\\Test";
}

void TOstrel_Registry::UpdateSection() {
    if (applicationName.empty())
        applicationName = "Test";
    if (company.empty())
        company = "Ostrel";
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
    selectedRoot =
        value == rkHKEY_LOCAL_MACHINE ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser;
}

void TOstrel_Registry::SetSection(const std::string& value) {
    if (!value.empty())
        section = value;
}

std::string TOstrel_Registry::ReadSetting(const std::string& subkey, const std::string& name,
                                          const std::string& defaultValue) const {
    TRegistry registry;
    registry.SetRootKey(selectedRoot);
    // A key that cannot be opened leaves none open, and the value test then reports it absent.
    registry.OpenKey(section + "\\" + subkey, false);
    return registry.ValueExists(name) ? registry.ReadString(name) : defaultValue;
}

void TOstrel_Registry::WriteSetting(const std::string& subkey, const std::string& name,
                                    const std::string& value, bool canCreate) const {
    TRegistry registry;
    registry.SetRootKey(selectedRoot);
    // A key that cannot be opened leaves none open, and the write then fails naming the value.
    registry.OpenKey(section + "\\" + subkey, canCreate);
    registry.WriteString(name, value);
}
