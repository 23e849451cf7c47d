#pragma once

#include <cstddef>

/// Somewhere bytes go, in the order they are written.
class ByteSink {
public:
    virtual ~ByteSink() = default;

    /// Appends `size` bytes from `data`. Throws a platform error when they cannot all be taken.
    virtual void Write(const char* data, std::size_t size) = 0;
};
