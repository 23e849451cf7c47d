#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// What tells one file from another, whatever its names: its device and inode numbers.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// The identity of the file that `path` names, links followed; none when it cannot be told.
std::optional<FileIdentity> IdentityOf(const std::string& path);
