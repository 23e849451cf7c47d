#include "platform/HiveFile.h"

#include "platform/DirectoryListing.h"
#include "platform/FileDescriptor.h"
#include "platform/FileExists.h"
#include "platform/FileStatus_posix.h"
#include "platform/LinkTarget.h"
#include "platform/PlatformError.h"
#include "platform/RegFile.h"
#include "platform/Registry.h"
#include "platform/ReplaceFile.h"
#include "platform/SystemIO_posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

// Every writer makes its new file while it holds the lock, and renames or removes it before it lets
// go: a new file met under the lock is one that a killed writer left, and can go.
void RemoveLeftNewFiles(const std::string& target) {
    const std::string folder = FolderOf(target) + "/";
    const std::string targetName = NameOf(target);
    for (const DirectoryEntry& entry : ReadDirectory(folder))
        if (IsNewFileName(entry.Name, targetName))
            unlink((folder + entry.Name).c_str());
}

/// The file to replace: a hive kept elsewhere through a symbolic link is replaced where it lies,
/// so the link stays a link.
std::string RealPath(const std::string& path) {
    std::error_code error;
    auto real = std::filesystem::canonical(path, error);
    return error ? path : real.string();
}

[[noreturn]] void ThrowReadError(const std::string& path, const std::string& reason) {
    throw ERegistryException("Cannot read registry file " + path + ": " + reason);
}

/// What a batch holds of one root: its file, the lock on it, and the tree as changed so far.
struct HeldHive {
    HiveFile file;
    FileDescriptor lock;
    RegKey tree;
    bool changed = false;
};

} // namespace

/// The roots that the outermost batch holds, by the paths of their files, and the batch locks of
/// their folders.
struct RegistryBatch::Held {
    std::map<std::string, HeldHive> hives;
    std::map<std::string, FileDescriptor> folderLocks;
};

namespace {

/// What the outermost RegistryBatch of this thread holds; none outside a batch.
thread_local RegistryBatch::Held* batchOfThread = nullptr;

} // namespace

HiveFile::HiveFile(const std::string& folder, std::string rootName)
    : folder(folder), rootName(std::move(rootName)), path(folder + "/" + this->rootName + ".reg") {}

std::optional<RegKey> HiveFile::Load() const {
    if (batchOfThread) {
        auto held = batchOfThread->hives.find(path);
        if (held != batchOfThread->hives.end())
            return held->second.tree;
    }
    return Read();
}

std::optional<RegKey> HiveFile::Read() const {
    // Not blocking: a FIFO in the file's place is refused below instead of waited on.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        if (errno == ENOENT)
            return RegKey();
        if (errno == EACCES || errno == EPERM)
            return std::nullopt;
        ThrowReadError(path, std::strerror(errno));
    }
    struct stat status {};
    if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        ThrowReadError(path, "not a regular file");
    std::string text;
    char buffer[65536];
    for (;;) {
        if (text.size() > MaxHiveFileSize)
            ThrowReadError(path, "larger than " + std::to_string(MaxHiveFileSize >> 20) + " MiB");
        const ssize_t got =
            RetryInterrupted([&] { return read(file.Get(), buffer, sizeof buffer); });
        if (got < 0)
            ThrowReadError(path, std::strerror(errno));
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return ParseRegFile(text, rootName, path);
}

bool HiveFile::MayWrite() const {
    std::string replaced = path;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (IsReadOnly(status) || access(path.c_str(), W_OK) != 0)
            return false;
        replaced = RealPath(path);
    } else if (errno != ENOENT) {
        return false;
    }
    std::string existing = FolderOf(replaced);
    while (stat(existing.c_str(), &status) != 0) {
        if (errno != ENOENT || existing == FolderOf(existing))
            return false;
        existing = FolderOf(existing);
    }
    return S_ISDIR(status.st_mode) && access(existing.c_str(), W_OK | X_OK) == 0;
}

FileDescriptor HiveFile::Lock(const std::string& lockPath) const {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return FileDescriptor();
    FileDescriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock)
        return lock;
    if (RetryInterrupted([&] { return flock(lock.Get(), LOCK_EX); }) != 0)
        return FileDescriptor();
    return lock;
}

bool HiveFile::HoldFolderForBatch() const {
    auto& folderLocks = batchOfThread->folderLocks;
    if (folderLocks.contains(folder))
        return true;
    // A batch holds the locks of several roots at once and takes them in the order it first
    // changes them. Two batches that took them in opposite orders would wait on each other for
    // ever; one batch at a time per folder cannot, since a single change holds one root's lock
    // and waits for nothing while it does.
    FileDescriptor lock = Lock(folder + "/batch.lock");
    if (!lock)
        return false;
    folderLocks.emplace(folder, std::move(lock));
    return true;
}

bool HiveFile::Update(const std::function<bool(RegKey&)>& change) const {
    if (!MayWrite())
        return false;
    if (batchOfThread) {
        auto held = batchOfThread->hives.find(path);
        if (held == batchOfThread->hives.end()) {
            if (!HoldFolderForBatch())
                return false;
            FileDescriptor lock = Lock(path + ".lock");
            // Read only under the lock, as below.
            std::optional<RegKey> hive = lock ? Read() : std::nullopt;
            if (!hive)
                return false;
            held =
                batchOfThread->hives.emplace(path, HeldHive{*this, std::move(lock), *hive}).first;
        }
        if (change(held->second.tree))
            held->second.changed = true;
        return true;
    }
    const FileDescriptor lock = Lock(path + ".lock");
    if (!lock)
        return false;
    // Only now, under the lock, is the file read: a change another process made before we got
    // the lock is then part of what we write back.
    std::optional<RegKey> hive = Read();
    if (!hive)
        return false;
    if (!change(*hive))
        return true;
    return Write(*hive);
}

bool HiveFile::Write(const RegKey& hive) const {
    const std::string target = RealPath(path);
    RemoveLeftNewFiles(target);
    struct stat old {};
    const mode_t mode = stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : 0600;
    return ReplaceFile(target, FormatRegFile(hive, rootName), mode);
}

RegistryBatch::RegistryBatch() {
    if (!batchOfThread) {
        held = std::make_unique<Held>();
        batchOfThread = held.get();
    }
}

RegistryBatch::~RegistryBatch() {
    if (!held)
        return;
    try {
        Commit();
    } catch (const ERegistryException&) {
        // A destructor may not throw; whoever must hear of the failure calls Commit.
    }
    batchOfThread = nullptr;
}

void RegistryBatch::Commit() {
    if (!held)
        return;
    // Declared first, so that the folders are let go only after their roots are written and let go.
    const std::map<std::string, FileDescriptor> folderLocks = std::exchange(held->folderLocks, {});
    std::map<std::string, HeldHive> hives = std::exchange(held->hives, {});
    std::string failed;
    for (const auto& [path, hive] : hives)
        if (hive.changed && !hive.file.Write(hive.tree) && failed.empty())
            failed = path;
    if (!failed.empty())
        throw ERegistryException("Cannot write registry file " + failed, failed);
}
