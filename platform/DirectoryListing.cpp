/*
 * Lists a folder named by a path through a dirent stream that a scope-bound handle closes. Each
 * entry is typed from the listing's own d_type, or by one lstat of the joined path where the file
 * system leaves that unknown. StatusOf reads size, last-write time and whether the path is a
 * regular file with stat, links followed.
 */
#include "platform/DirectoryListing.h"

#include <dirent.h>
#include <sys/stat.h>

namespace {

class DirectoryHandle {
public:
    // When opendir fails, the handle stays null; Get then returns null, and ReadDirectory turns
    // that into an empty listing.
    explicit DirectoryHandle(const std::string& folder) : handle(opendir(folder.c_str())) {}
    ~DirectoryHandle() {
        if (handle)
            closedir(handle);
    }
    // Copies are deleted so that exactly one object closes the stream.
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;

    DIR* Get() const { return handle; }

private:
    DIR* handle;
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

EntryType TypeOf(const std::string& folder, const dirent& entry) {
    switch (entry.d_type) {
    case DT_DIR:
        return EntryType::Folder;
    case DT_REG:
        return EntryType::File;
    case DT_LNK:
        return EntryType::Link;
    // Some file systems leave d_type unknown; the name is then joined to the folder, so the folder
    // must end in "/": "/tmp/" + "a" gives "/tmp/a".
    case DT_UNKNOWN: {
        struct stat status {};
        // lstat does not follow links, so a link is typed Link rather than as its target; an entry
        // that cannot be read is Other.
        if (lstat((folder + entry.d_name).c_str(), &status) != 0)
            return EntryType::Other;
        return TypeOfMode(status.st_mode);
    }
    default:
        return EntryType::Other;
    }
}

bool IsDotOrDotDot(const char* name) {
    // Only the exact names "." and ".." match; ".x" and "..." are listed.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

std::vector<DirectoryEntry> ReadDirectory(const std::string& folder) {
    std::vector<DirectoryEntry> entries;
    const DirectoryHandle directory(folder);
    if (!directory.Get())
        return entries;
    // readdir signals both the end and a failure by a null entry; either ends the listing.
    while (const dirent* entry = readdir(directory.Get())) {
        if (!IsDotOrDotDot(entry->d_name))
            entries.push_back({entry->d_name, TypeOf(folder, *entry)});
    }
    return entries;
}

std::optional<EntryStatus> StatusOf(const std::string& path) {
    struct stat status {};
    // stat follows links, so a link gives its target's size and time; a dangling link or a missing
    // path gives none.
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return EntryStatus{status.st_size, status.st_mtime, S_ISREG(status.st_mode)};
}
