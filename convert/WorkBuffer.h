#pragma once

#include <cstddef>
#include <string_view>

/// The whole content of the file loaded last. Its memory is kept from one load to the next, so a
/// run over many files pays for fresh memory only when a file outgrows every one before it.
class WorkBuffer {
public:
    WorkBuffer() = default;
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;
    ~WorkBuffer();

    /// The bytes held: those of the file loaded last, or none.
    std::string_view Content() const { return {storage, size}; }

    /// Makes the buffer `newSize` bytes long and returns where they go; what it held is lost.
    /// Throws EOutOfMemory when the memory cannot be had; the buffer is then unchanged.
    char* Resize(std::size_t newSize);

private:
    char* storage = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
};
