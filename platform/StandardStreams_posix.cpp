/*
 * Reads and writes the standard streams straight on descriptors 0 and 1, turning failures into
 * read or write exceptions.
 */
#include "platform/StandardStreams.h"

#include "platform/PlatformError.h"
#include "platform/SystemIO_posix.h"

#include <unistd.h>

std::size_t StandardInput::Read(char* destination, std::size_t size) {
    const ssize_t got = RetryInterrupted([&] { return read(STDIN_FILENO, destination, size); });
    if (got < 0)
        throw EReadError();
    // Zero means the input has ended.
    return static_cast<std::size_t>(got);
}

void StandardOutput::Write(const char* data, std::size_t size) {
    if (WriteAll(STDOUT_FILENO, {data, size}) != size)
        throw EWriteError();
}
