#pragma once

#include <filesystem>
#include <string>

/// Converts one sparse file of more than 4 GiB to Windows line ends with `cli`, in `work`, and
/// checks the result byte for byte. The new content is written whole, so this needs 4 GiB of free
/// disk space for a while; without it the check is skipped and says so. False when it failed.
bool ConvertHugeFile(const std::string& cli, const std::filesystem::path& work);
