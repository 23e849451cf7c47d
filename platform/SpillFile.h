#pragma once

#include "platform/ByteSink.h"
#include "platform/FileDescriptor.h"

#include <cstddef>
#include <cstdint>

/// A temporary file without a name, in $TMPDIR (or /tmp), for bytes that would take too much
/// memory: written from its start, then read back. It goes away with the object, and with the
/// process however that ends.
class SpillFile final : public ByteSink {
public:
    /// Makes the file. Throws EFCreateError naming the folder when it cannot.
    SpillFile();

    /// Appends to the file. Throws EWriteError when the bytes cannot all be written (full disk).
    void Write(const char* data, std::size_t size) override;

    /// How many bytes were written.
    std::uint64_t Size() const { return size; }

    /// Reads up to `count` bytes from `offset` into `destination`; fewer only at the end. Returns
    /// how many were read. Throws EReadError.
    std::size_t ReadAt(std::uint64_t offset, char* destination, std::size_t count) const;

private:
    FileDescriptor file;
    std::uint64_t size = 0;
};
