#include "convert/WorkBuffer.h"

#include "platform/PlatformError.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

constexpr std::size_t pageSize = 4096;
constexpr std::size_t hugePageSize = std::size_t{2} << 20;
// Memory below this is kept for the next file however small that is.
constexpr std::size_t alwaysKept = std::size_t{16} << 20;

std::size_t RoundUp(std::size_t size, std::size_t unit) {
    return (size + unit - 1) / unit * unit;
}

// Whole-file buffers are touched once from end to end, straight after they are made. With 4 KiB
// pages the first touch of fresh memory costs more than reading the file, so large buffers are
// placed on 2 MiB boundaries and asked to be backed by huge pages.
char* AllocateFileMemory(std::size_t capacity) {
    const bool huge = capacity >= hugePageSize;
    const std::size_t mapped = huge ? capacity + hugePageSize : capacity;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw EOutOfMemory();
    char* start = static_cast<char*>(raw);
    if (!huge)
        return start;
    char* aligned =
        reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(start), hugePageSize));
    if (aligned != start)
        munmap(start, static_cast<std::size_t>(aligned - start));
    if (const std::size_t tail = static_cast<std::size_t>(start + mapped - (aligned + capacity)))
        munmap(aligned + capacity, tail);
    madvise(aligned, capacity, MADV_HUGEPAGE);
    return aligned;
}

} // namespace

WorkBuffer::~WorkBuffer() {
    if (storage)
        munmap(storage, capacity);
}

char* WorkBuffer::Resize(std::size_t newSize) {
    const bool fits = newSize <= capacity && (capacity <= alwaysKept || capacity / 2 <= newSize);
    if (!fits) {
        const std::size_t newCapacity =
            RoundUp(newSize == 0 ? 1 : newSize, newSize >= hugePageSize ? hugePageSize : pageSize);
        char* fresh = AllocateFileMemory(newCapacity);
        if (storage)
            munmap(storage, capacity);
        storage = fresh;
        capacity = newCapacity;
    }
    size = newSize;
    return storage;
}
