#pragma once

#include "platform/FileIdentity.h"
#include "platform/OpenFolder.h"

#include <string>

/// A file as a folder walk listed it, to be reached through its open folder by its name, never by
/// a path.
struct ListedFile {
    /// The folder it was listed in; open while the file is reported.
    const OpenFolder* Folder = nullptr;
    std::string Name;
    /// Which file the listing saw under the name.
    FileIdentity Identity;
    /// How the file is shown: its folder's path followed by its name.
    std::string Path;
};
