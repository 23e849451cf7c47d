#pragma once

#include <cstdint>

/// A moment as the file system keeps it, to the nanosecond.
struct FileTime {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;

    bool operator==(const FileTime&) const = default;
};

/// The times a file keeps of its last access and its last modification.
struct FileTimes {
    FileTime access;
    FileTime modification;

    bool operator==(const FileTimes&) const = default;
};
