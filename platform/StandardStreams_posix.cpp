#include "platform/StandardStreams.h"

#include "platform/PlatformError.h"
#include "platform/WriteAll.h"

#include <cerrno>
#include <unistd.h>

std::size_t StandardInput::Read(char* destination, std::size_t size) {
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, destination, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw EReadError();
    }
}

void StandardOutput::Write(const char* data, std::size_t size) {
    if (!WriteAll(STDOUT_FILENO, {data, size}))
        throw EWriteError();
}
