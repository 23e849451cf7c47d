#pragma once

#include <string_view>

/// Writes all of `bytes` to the open file `fd`, resuming after partial writes and interruptions.
/// False when a write fails (full disk, file size limit, I/O error).
bool WriteAll(int fd, std::string_view bytes);
