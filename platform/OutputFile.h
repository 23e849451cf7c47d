#pragma once

#include "platform/FileDescriptor.h"
#include "platform/FileIdentity.h"

#include <string>
#include <string_view>

/// A file written from its start as a run goes, created or emptied when opened, through a buffer
/// of its own.
class OutputFile {
public:
    /// Creates or empties the file `path`. Throws EFCreateError(path) when it cannot.
    explicit OutputFile(std::string path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    /// Writes out what is buffered; a failure then goes unreported (Close reports it).
    ~OutputFile();

    /// Which file it is.
    FileIdentity Identity() const { return identity; }

    /// Adds `bytes`. Throws EWriteError(path) when what is buffered cannot be written.
    void Write(std::string_view bytes);

    /// Writes out what is buffered and closes the file. Throws EWriteError(path) when that fails.
    void Close();

private:
    bool Flush();

    std::string path;
    FileDescriptor descriptor;
    FileIdentity identity;
    std::string buffer;
};
