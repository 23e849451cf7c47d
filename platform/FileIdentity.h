#pragma once

#include <sys/stat.h>

/// What tells one file from another, whatever its names: its device and inode numbers.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    static FileIdentity Of(const struct stat& status) { return {status.st_dev, status.st_ino}; }

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
