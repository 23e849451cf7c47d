/*
 * Gathers written bytes in a 64 KiB buffer and passes them to the descriptor when the buffer
 * reaches that size, at Close, or when an object still open is destroyed; its identity comes from
 * fstat of the freshly opened file.
 */
#include "platform/OutputFile.h"

#include "platform/FileStatus_posix.h"
#include "platform/PlatformError.h"
#include "platform/SystemIO_posix.h"

#include <fcntl.h>
#include <utility>

namespace {

constexpr std::size_t bufferSize = std::size_t{64} << 10;

} // namespace

OutputFile::OutputFile(std::string path)
    : path(std::move(path)),
      descriptor(open(this->path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    struct stat status {};
    if (!descriptor || fstat(descriptor.Get(), &status) != 0)
        throw EFCreateError(this->path);
    identity = IdentityOf(status);
    buffer.reserve(bufferSize);
}

OutputFile::~OutputFile() {
    if (descriptor)
        Flush();
}

bool OutputFile::Flush() {
    const bool written = WriteAll(descriptor.Get(), buffer) == buffer.size();
    buffer.clear();
    return written;
}

void OutputFile::Write(std::string_view bytes) {
    buffer.append(bytes);
    if (buffer.size() >= bufferSize && !Flush())
        throw EWriteError(path);
}

void OutputFile::Close() {
    if (!descriptor)
        return;
    const bool written = Flush();
    // The descriptor is closed even when the flush failed, and either failure throws.
    if (!descriptor.Close() || !written)
        throw EWriteError(path);
}
