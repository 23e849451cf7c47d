#pragma once

#include <string>
#include <sys/types.h>

/// Writes `content` with permission bits `mode` to a new file beside `path` and renames it over
/// `path`, so that a reader sees the old file or the new one, never a part of either; the new file
/// and the rename are flushed to the disk. The folder must exist. False on any failure; `path` is
/// then as it was and no temporary file is left.
bool ReplaceFile(const std::string& path, const std::string& content, mode_t mode);

/// True when `name` has the form of the name ReplaceFile gives the new file of a file named
/// `targetName` (a kill between its making and its rename leaves it behind).
bool IsNewFileName(const std::string& name, const std::string& targetName);
