#pragma once

#include "platform/OutputFile.h"

#include <string>

/// The list file of -o: one path a line, each line ended by CR LF, written as the run goes, so
/// that it holds every file modified before an error too.
class SavedList {
public:
    /// Creates (or empties) the file `path`. Throws EFCreateError(path) when it cannot.
    explicit SavedList(const std::string& path) : file(path) {}

    /// True when `path` names this list file.
    bool IsNamedBy(const std::string& path) const { return IdentityOf(path) == file.Identity(); }
    /// Which file the list is.
    FileIdentity Identity() const { return file.Identity(); }

    /// Adds `line`. Throws EWriteError naming the list when it cannot be written.
    void Add(const std::string& line) {
        file.Write(line);
        file.Write("\r\n");
    }

    /// Writes out what is still buffered and closes the file. Throws EWriteError naming the list
    /// when that fails.
    void Close() { file.Close(); }

private:
    OutputFile file;
};
