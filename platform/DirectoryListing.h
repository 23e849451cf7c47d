#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

class OpenFolder;

/// What a listed name is, as far as the listing tells without following links.
enum class EntryType : std::uint8_t { Folder, File, Link, Other };

struct DirectoryEntry {
    std::string Name;
    EntryType Type;
    /// The inode number the listing gives, which tells this file from one that takes its name
    /// later.
    std::uint64_t Inode;
};

/// Every entry of `folder`, "." and ".." left out, in the order the file system gives them. The
/// type comes from the listing itself where the file system records it, and from one status read
/// per entry, relative to the folder and links not followed, where it does not. A folder that is
/// not open gives an empty listing. `failure` is set to the system's text when a step fails
/// midway, which ends the listing with the entries read so far, and left alone otherwise. Never
/// throws but for lack of memory.
std::vector<DirectoryEntry> ReadDirectory(const OpenFolder& folder, std::string& failure);

/// Every entry of the folder `folder` (a path ending in "/"), as above. A folder that cannot be
/// opened (missing, not a folder, unreadable) gives an empty listing, as does a failing step the
/// entries read so far.
std::vector<DirectoryEntry> ReadDirectory(const std::string& folder);

/// What the file system tells of an entry.
struct EntryStatus {
    std::int64_t Size;
    std::time_t LastWrite;
};

/// The status of the entry `name` of `folder`, a symbolic link not followed; empty when it cannot
/// be read (gone since it was listed, or `folder` is not open).
std::optional<EntryStatus> StatusOf(const OpenFolder& folder, const std::string& name);
