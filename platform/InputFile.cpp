/*
 * Opens a regular file for reading without blocking, records its size, and reads the whole file
 * into a caller's buffer in bounded chunks.
 */
#include "platform/InputFile.h"

#include "platform/PlatformError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<InputFile> InputFile::Open(const std::string& path) {
    FileDescriptor descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!descriptor) {
        // Only a missing file or a path through a non-folder counts as absent; every other open
        // failure throws.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw EFOpenError(path);
    }
    struct stat status {};
    // Anything but a regular file, or a status that cannot be read, yields no file rather than an
    // error.
    if (fstat(descriptor.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    posix_fadvise(descriptor.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return InputFile(std::move(descriptor), static_cast<std::uint64_t>(status.st_size));
}

void InputFile::ReadAll(char* destination) const {
    // One read() moves at most about 2 GiB, so larger files take several.
    constexpr std::uint64_t maxPerRead = std::uint64_t{1} << 30;
    std::uint64_t done = 0;
    while (done < size) {
        const ssize_t got =
            read(descriptor.Get(), destination + done, std::min(size - done, maxPerRead));
        // A zero return before `size` bytes means the file ended early and throws.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw EReadError();
        done += static_cast<std::uint64_t>(got);
    }
}
