#pragma once

#include "settings/Ostrel_Reg.h"

#include <string>

/// The store that keeps Eolvert's settings: "Software\Ostrel\Eolvert" under HKEY_CURRENT_USER.
TOstrel_Registry EolvertSettingsStore();

/// The mask used while none is stored.
inline const std::string DefaultMask = "*.txt,*.htm";

/// The stored mask (the value "Extensions" of Section\General), or DefaultMask when none is
/// stored; a stored empty mask is returned as it is. Writes nothing. Throws ERegistryException
/// when the stored value is not a text, before anything could be assigned from the result.
std::string LoadExtensions(const TOstrel_Registry& store);

/// As LoadExtensions, but reads a registry that the user may not write too (see
/// TOstrel_Registry::ReadSettingReadOnly); for callers that never store the mask.
std::string LoadExtensionsReadOnly(const TOstrel_Registry& store);

/// Stores `mask` as the value "Extensions" of Section\General, creating the keys as needed.
/// Throws ERegistryException "Failed to set data for 'Extensions'" when it cannot be stored.
void SaveExtensions(const TOstrel_Registry& store, const std::string& mask);
