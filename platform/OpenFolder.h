#pragma once

#include "platform/FileDescriptor.h"
#include "platform/FileIdentity.h"

#include <memory>
#include <string>

/// A folder of a walk, held open, so that what lies in it is reached relative to it rather than
/// by a path: the walk goes to any depth, past the longest path the system takes, and nothing
/// below the start folder is ever reached through a symbolic link, wherever one is put meanwhile.
///
/// Deep walks hold few descriptors: a folder far below the start lets go of its own while one of
/// its sub-folders is open, and takes it up again, checked to be the same folder, when that
/// sub-folder is closed.
class OpenFolder {
public:
    /// Opens the start folder `path`, as any path the user names: a relative path is taken from
    /// the current folder and symbolic links are followed. `path` is how the folder is shown.
    explicit OpenFolder(std::string path);

    /// Opens the sub-folder `name` of `parent`, never through a symbolic link; `path` is how it is
    /// shown. `parent` must outlive it, and is not used by the walk while it lives.
    OpenFolder(OpenFolder& parent, const std::string& name, std::string path);

    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder();

    /// True while the folder is open. False when it could not be opened, or when it could not be
    /// taken up again after a deep sub-folder (it was moved away meanwhile).
    bool IsOpen() const { return bool(descriptor); }

    /// Why the folder could not be opened, as the system says it ("Permission denied"); empty
    /// when it is open, and when it is gone: missing, no folder, or a symbolic link below the
    /// start folder.
    const std::string& Failure() const { return failure; }

    /// How the folder is shown: the path it was given.
    const std::string& Path() const { return path; }

    /// The open folder, for calls relative to it; only while `IsOpen()`.
    int Descriptor() const { return descriptor.Get(); }

    /// The device that holds the folder.
    std::uint64_t Device() const { return identity.device; }

    /// The same folder, held by a descriptor of its own with no tie to the walk, so that what was
    /// listed in it can still be reached after the walk has closed it. Not open when this folder
    /// is not, or when no descriptor is left.
    std::shared_ptr<const OpenFolder> HeldCopy() const;

private:
    OpenFolder(std::string path, FileDescriptor descriptor, FileIdentity identity);

    void Opened(int opened);
    // The folder opened afresh by its names from the nearest ancestor still open, each step
    // checked; closed when a step fails or meets another folder.
    FileDescriptor OpenAgain() const;
    void TakeUpAgainAfter(const OpenFolder& child);

    OpenFolder* parent = nullptr;
    std::string name;
    std::string path;
    int depth = 0;
    FileDescriptor descriptor;
    FileIdentity identity;
    std::string failure;
    // The parent let go of its descriptor when this folder was opened.
    bool parentLetGo = false;
};
