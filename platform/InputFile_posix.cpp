/*
 * Opens a regular file for reading, either by path or through the open folder a listing found it
 * in, and records its size, identity and times from one fstat of the opened descriptor. Both Open
 * overloads hand the descriptor to Take, which refuses anything but a regular file and, for a
 * listed file, any other file under the same name. ReadAt reads at an offset through ReadAllAt.
 */
#include "platform/InputFile.h"

#include "platform/FileStatus_posix.h"
#include "platform/PlatformError.h"
#include "platform/SystemIO_posix.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_NONBLOCK keeps a FIFO from stalling the open, O_NOCTTY keeps a terminal from becoming the
// controlling one, and O_CLOEXEC keeps the descriptor out of child programs.
constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

} // namespace

InputFile::InputFile(FileDescriptor descriptor, std::uint64_t size, FileIdentity identity,
                     FileTimes times, std::string path)
    : descriptor(std::move(descriptor)), size(size), identity(identity), times(times),
      path(std::move(path)) {}

std::optional<InputFile> InputFile::Open(const std::string& path) {
    FileDescriptor descriptor(open(path.c_str(), readFlags));
    if (!descriptor) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw EFOpenError(path);
    }
    return Take(std::move(descriptor), path, nullptr);
}

std::optional<InputFile> InputFile::Open(const ListedFile& file) {
    FileDescriptor descriptor(
        openat(file.Folder->Descriptor(), file.Name.c_str(), readFlags | O_NOFOLLOW));
    if (!descriptor) {
        // A symbolic link in the file's place refuses O_NOFOLLOW with ELOOP.
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
            return std::nullopt;
        throw EFOpenError(file.Path);
    }
    return Take(std::move(descriptor), file.Path, &file.Identity);
}

std::optional<InputFile> InputFile::Take(FileDescriptor descriptor, std::string path,
                                         const FileIdentity* expected) {
    struct stat status {};
    // Comparing identities catches a file that replaced the listed one between listing and
    // opening.
    if (fstat(descriptor.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        (expected && IdentityOf(status) != *expected))
        return std::nullopt;
    // The hint pays only for long reads; for a small file it would be one more call to make.
    constexpr off_t longRead = off_t{1} << 20;
    // longRead is 1 MiB, so a file of 1048576 bytes or more gets the sequential hint and one of
    // 1048575 does not.
    if (status.st_size >= longRead)
        posix_fadvise(descriptor.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const FileTimes times{
        {status.st_atim.tv_sec, static_cast<std::int32_t>(status.st_atim.tv_nsec)},
        {status.st_mtim.tv_sec, static_cast<std::int32_t>(status.st_mtim.tv_nsec)}};
    return InputFile(std::move(descriptor), static_cast<std::uint64_t>(status.st_size),
                     IdentityOf(status), times, std::move(path));
}

std::size_t InputFile::ReadAt(std::uint64_t offset, char* destination, std::size_t size) const {
    const std::optional<std::size_t> got = ReadAllAt(descriptor.Get(), offset, destination, size);
    // ReadAllAt gives nothing when the read fails; fewer bytes than asked only at the end of the
    // file.
    if (!got)
        throw EReadError(path);
    return *got;
}
