#include "platform/OpenFolder.h"

#include "platform/FileStatus_posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Folders this far below the start keep no descriptor while a sub-folder is open, so that a walk
// to any depth stays far inside the process's limit on open files.
constexpr int keptOpenDepth = 64;

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC;

// Not being there is no failure: the folder went away, or something else took its name, since it
// was listed.
bool IsGone(int error) {
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

bool IsFolder(int descriptor, FileIdentity expected) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 && IdentityOf(status) == expected;
}

} // namespace

OpenFolder::OpenFolder(std::string path) : path(std::move(path)) {
    Opened(open(this->path.c_str(), folderFlags));
}

OpenFolder::OpenFolder(OpenFolder& parent, const std::string& name, std::string path)
    : parent(&parent), name(name), path(std::move(path)), depth(parent.depth + 1) {
    if (!parent.IsOpen())
        return;
    Opened(openat(parent.Descriptor(), name.c_str(), folderFlags | O_NOFOLLOW));
    if (IsOpen() && parent.depth >= keptOpenDepth) {
        parent.descriptor.Reset();
        parentLetGo = true;
    }
}

OpenFolder::OpenFolder(std::string path, FileDescriptor descriptor, FileIdentity identity)
    : path(std::move(path)), descriptor(std::move(descriptor)), identity(identity) {}

OpenFolder::~OpenFolder() {
    if (parentLetGo)
        parent->TakeUpAgainAfter(*this);
}

std::shared_ptr<const OpenFolder> OpenFolder::HeldCopy() const {
    FileDescriptor copy(IsOpen() ? fcntl(descriptor.Get(), F_DUPFD_CLOEXEC, 0) : -1);
    return std::shared_ptr<const OpenFolder>(new OpenFolder(path, std::move(copy), identity));
}

void OpenFolder::Opened(int opened) {
    descriptor.Reset(opened);
    struct stat status {};
    if (descriptor && fstat(descriptor.Get(), &status) == 0) {
        identity = IdentityOf(status);
        return;
    }
    const int error = errno;
    descriptor.Reset();
    if (!IsGone(error))
        failure = std::strerror(error);
}

void OpenFolder::TakeUpAgainAfter(const OpenFolder& child) {
    // The usual way back is one step up from the child; the child may have been moved elsewhere
    // meanwhile, so its ".." must turn out to be this folder.
    FileDescriptor again(openat(child.Descriptor(), "..", folderFlags | O_NOFOLLOW));
    if (!again || !IsFolder(again.Get(), identity))
        again = OpenAgain();
    descriptor = std::move(again);
}

FileDescriptor OpenFolder::OpenAgain() const {
    // The start folder always keeps its descriptor.
    if (!parent)
        return FileDescriptor();
    FileDescriptor parentAgain;
    int from = parent->Descriptor();
    if (!parent->IsOpen()) {
        parentAgain = parent->OpenAgain();
        from = parentAgain.Get();
    }
    if (from < 0)
        return FileDescriptor();
    FileDescriptor again(openat(from, name.c_str(), folderFlags | O_NOFOLLOW));
    if (again && !IsFolder(again.Get(), identity))
        again.Reset();
    return again;
}
