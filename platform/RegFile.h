#pragma once

#include "platform/RegHive.h"

#include <string>
#include <string_view>

/// The deepest a key may lie below its root, as in the registry. Deeper keys are neither read nor
/// stored, so that the work done key by key down a tree stays within the stack.
constexpr std::size_t MaxKeyDepth = 512;

/// True when `name` can be a key name in a hive file: not empty, and free of backslashes (the
/// path separator) and of line breaks and zero bytes (which no line of the file can hold).
bool IsStorableKeyName(std::string_view name);

/// True when `name` can be a value name in a hive file: free of line breaks and zero bytes.
bool IsStorableValueName(std::string_view name);

/// Reads the text of a registry export in the REGEDIT4 format whose sections all lie under the
/// root `rootName` (e.g. "HKEY_CURRENT_USER"), and returns that root's tree. Empty text, or text
/// of blanks only, is an empty tree. Lines starting with ";" are comments and are not kept. A
/// section names every missing key above it too; a value set twice keeps the later data. A key
/// deeper than MaxKeyDepth is damage.
/// Throws ERegistryException naming `fileName` and the line when the text cannot be read so.
RegKey ParseRegFile(std::string_view text, std::string_view rootName, const std::string& fileName);

/// The REGEDIT4 text of the tree `root` of the root `rootName`: the header, then one section per
/// key in tree order (the root's own only when it holds values), each followed by a blank line.
/// Texts are written quoted, dwords as `dword:`, every other value as `hex:` or `hex(N):`, wrapped
/// at 80 columns as a registry export wraps them, so that ParseRegFile gives `root` back.
std::string FormatRegFile(const RegKey& root, std::string_view rootName);
