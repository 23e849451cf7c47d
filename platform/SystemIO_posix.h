#pragma once

// Reads and writes on descriptors that carry on through interruptions and partial transfers, for
// the POSIX sources of the platform layer.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

/// Makes the system call `call` again for as long as a signal interrupts it (it fails with EINTR);
/// returns what it returned last.
template <typename Call>
auto RetryInterrupted(Call&& call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

/// Writes all of `bytes` to the open file `fd` from its current position. Returns how many bytes
/// were written: fewer than all when a write failed (full disk, file size limit, I/O error).
std::size_t WriteAll(int fd, std::string_view bytes);

/// Writes all of `bytes` to the open file `fd` at `offset`. Returns how many bytes were written,
/// as WriteAll does.
std::size_t WriteAllAt(int fd, std::uint64_t offset, std::string_view bytes);

/// Reads up to `size` bytes at `offset` of the open file `fd` into `destination`: fewer only at
/// the end of the file. None when a read fails.
std::optional<std::size_t> ReadAllAt(int fd, std::uint64_t offset, char* destination,
                                     std::size_t size);
