#pragma once

#include "platform/FileDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>

/// A regular file open for reading; closed when the object dies.
class InputFile {
public:
    /// Opens `path` for reading. Never blocks: a FIFO or device that took a file's place is not
    /// waited on. Empty when `path` names nothing or no regular file (say, the file went away since
    /// it was seen). Throws EFOpenError(path) when the file is there but cannot be opened.
    static std::optional<InputFile> Open(const std::string& path);

    /// The file's size when it was opened.
    std::uint64_t Size() const { return size; }

    /// Reads the file's first `Size()` bytes into `destination`, which has room for them.
    /// Throws EReadError when fewer can be read (the file shrank, an I/O error).
    void ReadAll(char* destination) const;

private:
    InputFile(FileDescriptor descriptor, std::uint64_t size)
        : descriptor(std::move(descriptor)), size(size) {}

    FileDescriptor descriptor;
    std::uint64_t size;
};
