#pragma once

#include "FuzzCheck.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

/// A folder of this process's own under $TMPDIR (or /tmp) for the files a target makes, removed
/// with what it holds when the process exits.
inline const std::filesystem::path& FuzzWorkFolder() {
    // Never destroyed, so that it is still there for the removal at exit.
    static const auto* folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/eolvert-fuzz-XXXXXX";
        FuzzCheck(mkdtemp(pattern.data()) != nullptr, "cannot make a work folder");
        std::atexit([] { std::filesystem::remove_all(FuzzWorkFolder()); });
        return new std::filesystem::path(pattern);
    }();
    return *folder;
}
