#pragma once

#include <cstddef>

/// Somewhere bytes come from, in order.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    /// Reads up to `size` bytes into `destination` and returns how many; 0 only at the end. Throws
    /// a platform error when the bytes cannot be read.
    virtual std::size_t Read(char* destination, std::size_t size) = 0;
};
