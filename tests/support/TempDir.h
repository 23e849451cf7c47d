#pragma once

#include <string>

/// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path; }
    /// `Path()` joined with `relative` by a "/".
    std::string operator/(const std::string& relative) const { return path + "/" + relative; }

private:
    std::string path;
};

/// Writes `content` to `path`, creating or truncating it; fails the test on error.
void WriteFile(const std::string& path, const std::string& content);
/// The whole content of `path`; fails the test on error.
std::string ReadFile(const std::string& path);
/// Creates `path` and its missing parents.
void MakeDirs(const std::string& path);
/// Leaves a Unix domain socket at `path`, however long the path (a socket's address holds
/// little more than 100 bytes); fails the test on error.
void MakeSocket(const std::string& path);
