#pragma once

#include "platform/ByteSink.h"
#include "platform/ByteSource.h"

/// The process's standard input, read as it comes, without a buffer of its own.
class StandardInput final : public ByteSource {
public:
    /// Throws EReadError when the input cannot be read.
    std::size_t Read(char* destination, std::size_t size) override;
};

/// The process's standard output, written straight through, without a buffer of its own.
class StandardOutput final : public ByteSink {
public:
    /// Throws EWriteError when the bytes cannot all be written.
    void Write(const char* data, std::size_t size) override;
};
