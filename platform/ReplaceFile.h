#pragma once

#include <string>
#include <string_view>

/// Writes `content` with the permission bits `permissions` to a new file beside `path` and renames
/// it over `path`, so that a reader sees the old file or the new one, never a part of either; the
/// new file and the rename are flushed to the disk. The folder must exist. False on any failure;
/// `path` is then as it was and no temporary file is left.
bool ReplaceFile(const std::string& path, std::string_view content, unsigned permissions);

/// Puts `content` in place of the file `path` as ReplaceFile does: where the file lies when `path`
/// is a symbolic link, keeping the permission bits of the file replaced; a new file gets 0666 less
/// the process's umask. Throws EFCreateError(path) when `path` names something other than a
/// regular file, or a read-only file, or when no new file can be made beside it, and
/// EWriteError(path) when the content cannot all be written; the old file is kept in both cases.
void WriteWholeFile(const std::string& path, std::string_view content);

/// True when `name` has the form of the name ReplaceFile gives the new file of a file named
/// `targetName` (a kill between its making and its rename leaves it behind).
bool IsNewFileName(const std::string& name, const std::string& targetName);
