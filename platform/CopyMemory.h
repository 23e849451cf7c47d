#pragma once

#include <cstddef>
#include <utility>

/// Memory of its own, mapped fresh from the system and given back when the object dies, for a
/// copy that is written once from end to end straight after it is made. With 4 KiB pages the first
/// touch of fresh memory costs more than the copying, so large copies are placed on 2 MiB
/// boundaries and asked to be backed by huge pages.
class CopyMemory {
public:
    /// Holds nothing.
    CopyMemory() = default;
    /// At least `size` bytes, rounded up to whole pages; holds nothing when the system has no
    /// memory to give.
    explicit CopyMemory(std::size_t size);
    CopyMemory(CopyMemory&& other) noexcept
        : start(std::exchange(other.start, nullptr)), size(std::exchange(other.size, 0)) {}
    CopyMemory& operator=(CopyMemory&& other) noexcept {
        std::swap(start, other.start);
        std::swap(size, other.size);
        return *this;
    }
    ~CopyMemory();

    explicit operator bool() const { return start != nullptr; }
    char* Data() const { return start; }
    /// How many bytes are held.
    std::size_t Size() const { return size; }

private:
    char* start = nullptr;
    std::size_t size = 0;
};
