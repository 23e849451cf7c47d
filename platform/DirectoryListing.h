#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

/// What a listed name is, as far as the listing tells without following links.
enum class EntryType : std::uint8_t { Folder, File, Link, Other };

struct DirectoryEntry {
    std::string Name;
    EntryType Type;
};

/// Every entry of the folder `folder` (a path ending in "/"), "." and ".." left out, in the order
/// the file system gives them. The type comes from the listing itself where the file system
/// records it, and from one lstat per entry where it does not. A folder that cannot be opened
/// (missing, not a folder, unreadable, path too long) gives an empty listing; a step that fails
/// midway ends the listing with the entries read so far. Never throws but for lack of memory.
std::vector<DirectoryEntry> ReadDirectory(const std::string& folder);

/// What the file system tells of an entry once symbolic links are followed.
struct EntryStatus {
    std::int64_t Size;
    std::time_t LastWrite;
    bool IsRegularFile;
};

/// The status of `path`, following symbolic links; empty when it cannot be read (missing, dangling
/// link, no search permission on a folder above it).
std::optional<EntryStatus> StatusOf(const std::string& path);
