#pragma once

#include "platform/FileDescriptor.h"
#include "platform/FileIdentity.h"
#include "platform/FileTimes.h"
#include "platform/ListedFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

/// A regular file open for reading; closed when the object dies. Its bytes are read where they
/// are wanted, so they may be read more than once.
class InputFile {
public:
    /// Opens `path` for reading. Never blocks: a FIFO or device that took a file's place is not
    /// waited on. Empty when `path` names nothing or no regular file (say, the file went away since
    /// it was seen). Throws EFOpenError(path) when the file is there but cannot be opened.
    static std::optional<InputFile> Open(const std::string& path);

    /// Opens `file` for reading through its folder, never through a symbolic link. Empty when the
    /// name no longer gives the file that was listed: gone, or a link, folder or other file in its
    /// place. Throws EFOpenError(file.Path) when the file is there but cannot be opened.
    static std::optional<InputFile> Open(const ListedFile& file);

    /// How the file is shown in messages.
    const std::string& Path() const { return path; }

    /// The file's size when it was opened.
    std::uint64_t Size() const { return size; }

    /// Which file was opened.
    FileIdentity Identity() const { return identity; }

    /// The file's times when it was opened, before it was read.
    FileTimes Times() const { return times; }

    /// The open file, for calls that read more than its bytes.
    int Descriptor() const { return descriptor.Get(); }

    /// Reads up to `size` bytes from `offset` into `destination`; fewer only at the end of the
    /// file. Returns how many were read. Throws EReadError(Path()) when the file cannot be read.
    std::size_t ReadAt(std::uint64_t offset, char* destination, std::size_t size) const;

private:
    InputFile(FileDescriptor descriptor, std::uint64_t size, FileIdentity identity, FileTimes times,
              std::string path);

    /// The file opened as `descriptor`, when it is a regular file and, where `expected` is given,
    /// that file.
    static std::optional<InputFile> Take(FileDescriptor descriptor, std::string path,
                                         const FileIdentity* expected);

    FileDescriptor descriptor;
    std::uint64_t size;
    FileIdentity identity;
    FileTimes times;
    std::string path;
};
