/*
 * Loops over read and write calls until every byte has moved. Each call is capped at maxPerCall
 * bytes, and calls that a signal interrupts are retried.
 */
#include "platform/SystemIO_posix.h"

#include <algorithm>
#include <unistd.h>

namespace {

// One read or write moves at most about 2 GiB.
constexpr std::size_t maxPerCall = std::size_t{1} << 30;

} // namespace

std::size_t WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = RetryInterrupted(
            [&] { return write(fd, bytes.data() + done, std::min(bytes.size() - done, maxPerCall)); });
        // A write that moves nothing also ends the loop, so it cannot spin without progress.
        if (put <= 0)
            break;
        done += static_cast<std::size_t>(put);
    }
    return done;
}

std::size_t WriteAllAt(int fd, std::uint64_t offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = RetryInterrupted([&] {
            // The offset advances by what is done, so the descriptor's own position is never used
            // or moved.
            return pwrite(fd, bytes.data() + done, std::min(bytes.size() - done, maxPerCall),
                          static_cast<off_t>(offset + done));
        });
        if (put <= 0)
            break;
        done += static_cast<std::size_t>(put);
    }
    return done;
}

std::optional<std::size_t> ReadAllAt(int fd, std::uint64_t offset, char* destination,
                                     std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = RetryInterrupted([&] {
            return pread(fd, destination + done, std::min(size - done, maxPerCall),
                         static_cast<off_t>(offset + done));
        });
        if (got < 0)
            return std::nullopt;
        // End of file: the count so far is returned, fewer than asked.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}
