#include "platform/FileRewriter.h"

#include "platform/FileExists.h"
#include "platform/FileStatus_posix.h"
#include "platform/LinkTarget.h"
#include "platform/PlatformError.h"
#include "platform/SystemIO_posix.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// By default SIGXFSZ kills the process in the middle of a write that passes the file size limit,
// which would leave a file rewritten in place half-written. Ignored, the write fails with EFBIG and
// the old bytes go back. A handler that the program installed itself is left alone.
void IgnoreFileSizeSignal() {
    static const bool done = [] {
        struct sigaction current {};
        if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}

bool CopyExtendedAttributes(int from, int to) {
    ssize_t listSize = flistxattr(from, nullptr, 0);
    if (listSize <= 0)
        return listSize == 0 || errno == ENOTSUP;
    std::string names(static_cast<std::size_t>(listSize), '\0');
    listSize = flistxattr(from, names.data(), names.size());
    if (listSize < 0)
        return false;
    names.resize(static_cast<std::size_t>(listSize));
    std::string value;
    // The list is a run of names, each ended by a NUL.
    for (std::size_t start = 0; start < names.size();
         start += std::strlen(names.c_str() + start) + 1) {
        const char* name = names.c_str() + start;
        const ssize_t valueSize = fgetxattr(from, name, nullptr, 0);
        if (valueSize < 0)
            return false;
        value.resize(static_cast<std::size_t>(valueSize));
        if (fgetxattr(from, name, value.data(), value.size()) != valueSize ||
            fsetxattr(to, name, value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

// Gives the nameless file `file` the name `name` in `folder`.
bool LinkNameless(int file, int folder, const std::string& name) {
    // AT_EMPTY_PATH needs a privilege that most users lack; the /proc link needs none. Once
    // refused, it is not asked for again, which would cost each file one call more.
    static std::atomic<bool> emptyPathRefused = false;
    if (!emptyPathRefused) {
        if (linkat(file, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT && errno != EPERM)
            return false;
        emptyPathRefused = true;
    }
    const std::string procPath = "/proc/self/fd/" + std::to_string(file);
    return linkat(AT_FDCWD, procPath.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Whether `status` is what a killed rewrite leaves under the hidden name: a regular file with no
// other name, owned by the owner of the file it was for or by the user who made it.
bool IsLeftover(const struct stat& status, uid_t fileOwner) {
    return S_ISREG(status.st_mode) && status.st_nlink == 1 &&
           (status.st_uid == fileOwner || status.st_uid == geteuid());
}

// Removes the file `name` in `folder` when it is a new content that nobody is writing any more:
// the process that made it holds a lock on it for as long as it lives. Anything else under that
// name (a link, a FIFO, a folder, another user's file) is neither followed, opened nor removed.
// False when nothing was removed.
bool RemoveAbandonedFile(int folder, const std::string& name, uid_t fileOwner) {
    struct stat named {};
    if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !IsLeftover(named, fileOwner))
        return false;
    const FileDescriptor file(
        openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!file || fstat(file.Get(), &opened) != 0 ||
        IdentityOf(opened) != IdentityOf(named) ||
        flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    // The name may have gone to another new file since it was opened.
    if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        IdentityOf(named) != IdentityOf(opened))
        return false;
    return unlinkat(folder, name.c_str(), 0) == 0;
}

} // namespace

std::string TemporaryNameFor(const std::string& name, FileIdentity target) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".eolvert-%llx",
                  static_cast<unsigned long long>(target.inode));
    // Stay well inside NAME_MAX, whatever the original's length.
    return "." + name.substr(0, 200) + suffix;
}

struct FileRewriter::TargetStatus : stat {};

FileRewriter::FileRewriter(const std::string& path, const InputFile& original,
                           const std::function<std::string_view()>& keepOldContent, bool syncToDisk)
    : path(path), syncToDisk(syncToDisk) {
    TargetStatus status{};
    bool found = LocateTarget(path, status);
    // Most files are no link, so a link is only resolved where one is met.
    if (found && S_ISLNK(status.st_mode))
        found = LocateTarget(FinalLinkTarget(path), status);
    Prepare(found ? &status : nullptr, original, keepOldContent);
}

FileRewriter::FileRewriter(const ListedFile& file, const InputFile& original,
                           const std::function<std::string_view()>& keepOldContent, bool syncToDisk)
    : path(file.Path), syncToDisk(syncToDisk), targetName(file.Name),
      folder(file.Folder->Descriptor()) {
    TargetStatus status{};
    const bool found = fstatat(folder, targetName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    Prepare(found ? &status : nullptr, original, keepOldContent);
}

void FileRewriter::Prepare(const TargetStatus* status, const InputFile& original,
                           const std::function<std::string_view()>& keepOldContent) {
    IgnoreFileSizeSignal();
    // Another file took the name since this one was read: it was never looked at, so it is left
    // alone, as a file that went away would be.
    if (!status || IdentityOf(*status) != original.Identity())
        return;
    // A read-only file is never opened for writing. Where a new file takes this one's place, the
    // file itself is never opened for writing either: asking for write access is enough.
    if (IsReadOnly(*status) || faccessat(folder, targetName.c_str(), W_OK, AT_EACCESS) != 0)
        throw EFCreateError(path);
    targetIdentity = IdentityOf(*status);
    targetOwner = status->st_uid;
    if (!CreateNewFile(*status, original)) {
        DropNewFile();
        OpenTargetInPlace();
        oldContent = keepOldContent();
    }
}

bool FileRewriter::LocateTarget(const std::string& path, TargetStatus& status) {
    targetName = NameOf(path);
    openedFolder.Reset(open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    folder = openedFolder.Get();
    return openedFolder && fstatat(folder, targetName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

void FileRewriter::OpenTargetInPlace() {
    target.Reset(openat(folder, targetName.c_str(),
                        O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!target || fstat(target.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        IsReadOnly(status))
        throw EFCreateError(path);
    targetIdentity = IdentityOf(status);
}

FileRewriter::~FileRewriter() {
    if (committed)
        return;
    if (InPlace())
        PutOldContentBack();
    else
        DropNewFile();
}

bool FileRewriter::CreateNewFile(const TargetStatus& status, const InputFile& original) {
    // A new file would take over only this one of the file's names. (A sticky folder such as /tmp
    // needs no rule of its own: only the owner of a file may rename over it there, and whoever is
    // not cannot give a new file that owner either.)
    if (status.st_nlink > 1)
        return false;
    // Made with the file's permission bits, which spares a call to give them in most cases; it
    // has no name that anyone could open it by meanwhile.
    newFile.Reset(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, status.st_mode & 0777));
    if (!newFile && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        CreateNamedNewFile();
    if (!newFile)
        return false;
    // Held until this object dies, it tells that the new file is still being written. Where the
    // file system has no such locks, a leftover new file is never taken for abandoned.
    (void)flock(newFile.Get(), LOCK_EX | LOCK_NB);
    return GiveAttributes(status, original);
}

void FileRewriter::CreateNamedNewFile() {
    const std::string name = TemporaryNameFor(targetName, targetIdentity);
    const auto create = [&] {
        newFile.Reset(openat(folder, name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        return bool(newFile);
    };
    if (create() ||
        (errno == EEXIST && RemoveAbandonedFile(folder, name, targetOwner) && create()))
        newFileName = name;
}

bool FileRewriter::GiveAttributes(const TargetStatus& status, const InputFile& original) {
    struct stat created {};
    if (fstat(newFile.Get(), &created) != 0)
        return false;
    if ((created.st_uid != status.st_uid || created.st_gid != status.st_gid) &&
        fchown(newFile.Get(), status.st_uid, status.st_gid) != 0)
        return false;
    // After the owner: changing the owner clears the set-user-ID and set-group-ID bits, which the
    // new file never has to begin with; the other bits it was made with stay.
    const mode_t mode = status.st_mode & 07777;
    if ((created.st_mode & 07777) != mode && fchmod(newFile.Get(), mode) != 0)
        return false;
    // Where the user is not in the file's group, fchmod drops set-group-ID without failing.
    if ((mode & (S_ISUID | S_ISGID)) &&
        (fstat(newFile.Get(), &created) != 0 || (created.st_mode & 07777) != mode))
        return false;
    return CopyExtendedAttributes(original.Descriptor(), newFile.Get());
}

void FileRewriter::DropNewFile() {
    if (!newFileName.empty())
        unlinkat(folder, newFileName.c_str(), 0);
    newFileName.clear();
    newFile.Reset();
}

void FileRewriter::PutOldContentBack() {
    if (!targetTouched)
        return;
    // Only what was overwritten goes back: those bytes lie in blocks the file already had, so this
    // holds where the new content failed for want of space or past the file size limit.
    const std::size_t overwritten =
        static_cast<std::size_t>(std::min<std::uint64_t>(written, oldContent.size()));
    WriteAllAt(target.Get(), 0, oldContent.substr(0, overwritten));
    if (ftruncate(target.Get(), static_cast<off_t>(oldContent.size())) == 0 && syncToDisk)
        fsync(target.Get());
}

void FileRewriter::Write(const char* data, std::size_t size) {
    const int out = InPlace() ? target.Get() : newFile.Get();
    targetTouched = targetTouched || InPlace();
    const std::size_t done = WriteAll(out, {data, size});
    // Counted even when the write fails part way, so that what it overwrote is put back.
    written += done;
    if (done != size)
        throw EWriteError(path);
}

void FileRewriter::Commit() {
    if (InPlace()) {
        targetTouched = true;
        if (ftruncate(target.Get(), static_cast<off_t>(written)) != 0)
            throw EWriteError(path);
        GiveKeptTimes(target.Get());
        if (syncToDisk && fsync(target.Get()) != 0)
            throw EWriteError(path);
        committed = true;
        return;
    }
    GiveKeptTimes(newFile.Get());
    if (syncToDisk && fsync(newFile.Get()) != 0)
        throw EWriteError(path);
    LinkNewFileOverTarget();
    committed = true;
    if (syncToDisk) {
        // The rename lives in the folder; flush that too. The content is already safe and in
        // place, so a folder that cannot be flushed is no reason to report a failure.
        const FileDescriptor folderForSync(
            openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folderForSync)
            fsync(folderForSync.Get());
    }
}

void FileRewriter::GiveKeptTimes(int file) {
    if (!timesToKeep)
        return;
    const auto toTimespec = [](const FileTime& time) {
        return timespec{static_cast<time_t>(time.seconds), time.nanoseconds};
    };
    const timespec times[2] = {toTimespec(timesToKeep->access),
                               toTimespec(timesToKeep->modification)};
    // Only the owner may set a time of its choosing: a file rewritten in place for someone else
    // fails here, before the rewrite is committed, and gets its old content back.
    if (futimens(file, times) != 0)
        throw EWriteError(path);
}

void FileRewriter::LinkNewFileOverTarget() {
    if (newFileName.empty()) {
        const std::string name = TemporaryNameFor(targetName, targetIdentity);
        if (!LinkNameless(newFile.Get(), folder, name) &&
            !(errno == EEXIST && RemoveAbandonedFile(folder, name, targetOwner) &&
              LinkNameless(newFile.Get(), folder, name)))
            throw EWriteError(path);
        newFileName = name;
    }
    if (renameat(folder, newFileName.c_str(), folder, targetName.c_str()) != 0)
        throw EWriteError(path);
    newFileName.clear();
}
