#pragma once

#include <string>
#include <vector>

/// Writes `lines` to `fileName`, each followed by CR LF and otherwise byte for byte, replacing any
/// file of that name whole (WriteWholeFile). Throws EFCreateError when the file cannot be created
/// for writing (a read-only file, a folder or other non-file, a folder without write access) and
/// EWriteError when not every byte could be written; a file replaced is then kept as it was.
void SaveLinesToFile(const std::vector<std::string>& lines, const std::string& fileName);
