#pragma once

#include "platform/Registry.h"

#include <string>

/// The registry roots a settings store can keep its settings under.
enum x_RootKey { rkHKEY_CURRENT_USER, rkHKEY_LOCAL_MACHINE };

/// The settings store: maps a sub-key and a value name under the application's key `Section`
/// ("Software\<Company>\<ApplicationName>") of the selected root to a string value. Holds no key
/// open between calls: every read and write uses an accessor of its own on the registry of
/// DefaultRegistryFolder(), so a changed property or a changed registry counts at the next call.
class TOstrel_Registry {
public:
    /// A store for "Software\Ostrel\Test" under HKEY_CURRENT_USER.
    TOstrel_Registry() = default;

    const std::string& ApplicationName() const { return applicationName; }
    /// Stores a non-empty `value` and rebuilds `Section`; an empty text is ignored.
    void SetApplicationName(const std::string& value);

    const std::string& Company() const { return company; }
    /// Stores a non-empty `value` and rebuilds `Section`; an empty text is ignored.
    void SetCompany(const std::string& value);

    x_RootKey RootKey() const { return rootKey; }
    /// Moves every later read and write under the root `value` names.
    void SetRootKey(x_RootKey value);

    /// "Software\" + Company + "\" + ApplicationName after every change of either.
    const std::string& Section() const { return section; }
    /// Stores a non-empty `value` as it is, until Company or ApplicationName next changes; an
    /// empty text is ignored, as it would move the settings to the root of the registry.
    void SetSection(const std::string& value);

    /// The text of the value `name` of the key Section\`subkey`, or `defaultValue` when that key
    /// or value is missing, or the key cannot be opened for writing (no rights). An existing empty
    /// value gives the empty text. Never creates a key. Throws ERegistryException "Invalid data
    /// type for '<name>'" when the value is not a text.
    std::string ReadSetting(const std::string& subkey, const std::string& name,
                            const std::string& defaultValue) const;

    /// As ReadSetting, but the key is opened for reading only, so that the value is read from a
    /// registry that the user may not write too; for callers that never write.
    std::string ReadSettingReadOnly(const std::string& subkey, const std::string& name,
                                    const std::string& defaultValue) const;

    /// Stores `value` as the text value `name` of the key Section\`subkey`, creating that key and
    /// the keys above it first when `canCreate`. Throws ERegistryException "Failed to set data for
    /// '<name>'" when the key is missing and not to be created, or the registry may not be
    /// written; nothing is written then.
    void WriteSetting(const std::string& subkey, const std::string& name, const std::string& value,
                      bool canCreate) const;

private:
    void UpdateSection();
    RegistryRoot SelectedRoot() const;
    std::string Read(const std::string& subkey, const std::string& name,
                     const std::string& defaultValue, bool readOnly) const;

    std::string applicationName = "Test";
    std::string company = "Ostrel";
    x_RootKey rootKey = rkHKEY_CURRENT_USER;
    std::string section = "Software\\Ostrel\\Test";
};
