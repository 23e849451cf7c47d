/*
 * Lists a folder that is already open by its descriptor, so every lookup is relative to that
 * folder and no link is followed. A duplicate of the descriptor feeds the dirent stream, which its
 * handle closes. A failure to open the stream or a failing readdir is reported as the system's
 * text. The path overload opens the folder itself and drops that text; StatusOf reads size and
 * time with fstatat.
 */
#include "platform/DirectoryListing.h"

#include "platform/OpenFolder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DirectoryHandle {
public:
    // The stream takes a descriptor of its own, so that the folder's stays open for the walk.
    explicit DirectoryHandle(int folder) {
        // fdopendir owns the duplicate once it succeeds, so closedir closes it; otherwise it is
        // closed here. A failed duplicate leaves the handle null.
        const int own = fcntl(folder, F_DUPFD_CLOEXEC, 0);
        if (own >= 0 && !(handle = fdopendir(own)))
            close(own);
    }
    ~DirectoryHandle() {
        if (handle)
            closedir(handle);
    }
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;

    DIR* Get() const { return handle; }

private:
    DIR* handle = nullptr;
};

EntryType TypeOfMode(mode_t mode) {
    if (S_ISDIR(mode))
        return EntryType::Folder;
    if (S_ISREG(mode))
        return EntryType::File;
    if (S_ISLNK(mode))
        return EntryType::Link;
    return EntryType::Other;
}

EntryType TypeOf(int folder, const dirent& entry) {
    switch (entry.d_type) {
    case DT_DIR:
        return EntryType::Folder;
    case DT_REG:
        return EntryType::File;
    case DT_LNK:
        return EntryType::Link;
    case DT_UNKNOWN: {
        struct stat status {};
        // The name is relative to the folder descriptor, and a link is typed Link, not as its
        // target.
        if (fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryType::Other;
        return TypeOfMode(status.st_mode);
    }
    default:
        return EntryType::Other;
    }
}

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

std::vector<DirectoryEntry> ReadDirectory(const OpenFolder& folder, std::string& failure) {
    std::vector<DirectoryEntry> entries;
    // A folder that is not open gives an empty listing and leaves `failure` untouched.
    if (!folder.IsOpen())
        return entries;
    const DirectoryHandle directory(folder.Descriptor());
    if (!directory.Get()) {
        // errno here comes from fcntl or fdopendir, whichever failed.
        failure = std::strerror(errno);
        return entries;
    }
    // readdir signals both the end and a failure by a null entry; only errno tells them apart.
    for (;;) {
        // Reset every round, because readdir leaves errno as it was at the end of the stream.
        errno = 0;
        const dirent* entry = readdir(directory.Get());
        if (!entry)
            break;
        if (!IsDotOrDotDot(entry->d_name))
            entries.push_back({entry->d_name, TypeOf(folder.Descriptor(), *entry), entry->d_ino});
    }
    // A nonzero errno after the loop means readdir failed; the entries read before the failure are
    // still returned.
    if (errno != 0)
        failure = std::strerror(errno);
    return entries;
}

std::vector<DirectoryEntry> ReadDirectory(const std::string& folder) {
    std::string failure;
    // The temporary OpenFolder lives until the call returns; the failure text is dropped.
    return ReadDirectory(OpenFolder(folder), failure);
}

std::optional<EntryStatus> StatusOf(const OpenFolder& folder, const std::string& name) {
    struct stat status {};
    // The descriptor is used only after IsOpen holds, through short-circuit evaluation.
    if (!folder.IsOpen() ||
        fstatat(folder.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return EntryStatus{status.st_size, status.st_mtime};
}
