#pragma once

#include "platform/FileDescriptor.h"
#include "platform/RegHive.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

/// The largest hive file that is read. The program's settings take a few kilobytes; a larger file
/// is not the program's, and reading it would hold every registry access up.
constexpr std::size_t MaxHiveFileSize = std::size_t{4} << 20;

/// The file that keeps one registry root, `<folder>/<rootName>.reg`, with the lock file
/// `<rootName>.reg.lock` beside it that serialises the processes changing it.
class HiveFile {
public:
    HiveFile(const std::string& folder, std::string rootName);

    /// The stored tree, read afresh, or the copy that a RegistryBatch of this thread holds; an
    /// empty tree when the file does not exist, nothing when the user may not read it. Throws
    /// ERegistryException when the file is damaged (naming it and the line) or cannot be read for
    /// another reason: no regular file, or larger than MaxHiveFileSize.
    std::optional<RegKey> Load() const;

    /// True when the user may change the hive: the file, when it exists, is writable and not
    /// read-only (no write permission for anyone, refused even to root), and the folder that will
    /// hold its replacement (or the nearest existing folder above a missing one) is writable.
    bool MayWrite() const;

    /// Changes the hive without losing a change made by another process: takes the lock, loads the
    /// file afresh, lets `change` modify the tree and, when `change` returns true, replaces the
    /// file by a complete new one (written beside it, flushed, renamed over it). Returns false when
    /// the user may not write the hive or the new file could not be put in place; the stored file
    /// is then as it was. Throws like Load, before anything is written, when the file is damaged.
    /// Inside a RegistryBatch the change goes to the batch's copy, and the file is written when the
    /// batch commits.
    bool Update(const std::function<bool(RegKey&)>& change) const;

private:
    friend class RegistryBatch;

    std::optional<RegKey> Read() const;
    /// The lock file `lockPath` in the hive's folder, opened and locked; holds nothing when it
    /// cannot be.
    FileDescriptor Lock(const std::string& lockPath) const;
    /// Takes the lock that lets one batch at a time hold roots of this folder, unless this
    /// thread's batch holds it already. False when it cannot be taken.
    bool HoldFolderForBatch() const;
    bool Write(const RegKey& hive) const;

    std::string folder;
    std::string rootName;
    std::string path;
};
