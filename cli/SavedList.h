#pragma once

#include "platform/FileIdentity.h"

#include <cstdio>
#include <string>

/// The list file of -o: one path a line, each line ended by CR LF, written as the run goes, so
/// that it holds every file modified before an error too.
class SavedList {
public:
    /// Creates (or empties) the file `path`. Throws EFCreateError(path) when it cannot.
    explicit SavedList(const std::string& path);
    SavedList(const SavedList&) = delete;
    SavedList& operator=(const SavedList&) = delete;
    ~SavedList();

    /// True when `path` names this list file.
    bool IsNamedBy(const std::string& path) const;
    /// Which file the list is.
    FileIdentity Identity() const { return identity; }

    /// Adds `line`. Throws EWriteError naming the list when it cannot be written.
    void Add(const std::string& line);

    /// Writes out what is still buffered and closes the file. Throws EWriteError naming the list
    /// when that fails.
    void Close();

private:
    std::string path;
    std::FILE* file;
    FileIdentity identity;
};
