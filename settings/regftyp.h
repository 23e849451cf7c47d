#pragma once

#include <string>

/// The key name of the file type `fileType` under HKEY_CLASSES_ROOT: a name beginning with "."
/// becomes the rest followed by "_auto_file" (".xyz" gives "xyz_auto_file", "." gives
/// "_auto_file"); any other name is used as it is.
std::string FileTypeKeyName(const std::string& fileType);

/// The key of the verb `verbName` of the file type `fileType` under HKEY_CLASSES_ROOT, from its
/// root: <type>\Shell\<verb>, <type> by FileTypeKeyName.
std::string FileTypeVerbKey(const std::string& fileType, const std::string& verbName);

/// Writes the verb `verbName` (`caption` when empty) of the file type `fileType` under
/// HKEY_CLASSES_ROOT: `caption` as the default value of <type>\Shell\<verb> and `command` as that
/// of <type>\Shell\<verb>\Command, creating the keys as needed (<type> by FileTypeKeyName).
/// An empty `fileType`, or one holding a backslash, names no file type: nothing is written, so
/// nothing ever lands at the root of HKEY_CLASSES_ROOT. Throws ERegistryException "Failed to set
/// data for ''" when a key cannot be created or written.
void AddFileTypeVerb(const std::string& fileType, const std::string& verbName,
                     const std::string& caption, const std::string& command);

/// Deletes the verb `verbName` of the file type `fileType` with everything below it (its Command
/// key included). Opens <type>\shell creating it, so an empty shell key is left where there was
/// none. Fails silently where the registry may not be written; a `fileType` that AddFileTypeVerb
/// ignores is ignored here too, so nothing at the root of HKEY_CLASSES_ROOT is ever deleted.
void RemoveFileTypeVerb(const std::string& fileType, const std::string& verbName);

/// True when the file type `fileType` carries the verb `verbName` with a command: the key
/// <type>\Shell\<verb>\Command exists (named as AddFileTypeVerb names it). Opens nothing for
/// writing and creates nothing; a `fileType` that AddFileTypeVerb ignores carries no verb.
bool HasFileTypeVerb(const std::string& fileType, const std::string& verbName);
