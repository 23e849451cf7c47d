/*
 * Maps private anonymous memory with mmap. Requests of 2 MiB or more are mapped one huge page
 * larger, trimmed to a 2 MiB aligned start and marked MADV_HUGEPAGE; smaller ones are rounded up
 * to 4 KiB pages.
 */
#include "platform/CopyMemory.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

constexpr std::size_t pageSize = 4096;
constexpr std::size_t hugePageSize = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t size, std::size_t unit) {
    return (size + unit - 1) / unit * unit;
}

} // namespace

CopyMemory::CopyMemory(std::size_t wanted) {
    const bool huge = wanted >= hugePageSize;
    // Keeps the rounding and the extra huge page below from overflowing size_t.
    if (wanted > SIZE_MAX - 2 * hugePageSize)
        return;
    // For 5 MiB wanted: capacity 6 MiB, 8 MiB mapped; the slack before the aligned start and after
    // start+size is unmapped. A request of 0 still gets one 4 KiB page.
    const std::size_t capacity = RoundUp(wanted == 0 ? 1 : wanted, huge ? hugePageSize : pageSize);
    const std::size_t mapped = huge ? capacity + hugePageSize : capacity;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return;
    char* mappedStart = static_cast<char*>(raw);
    start = mappedStart;
    size = capacity;
    if (!huge)
        return;
    start = reinterpret_cast<char*>(
        RoundUp(reinterpret_cast<std::uintptr_t>(mappedStart), hugePageSize));
    if (start != mappedStart)
        munmap(mappedStart, static_cast<std::size_t>(start - mappedStart));
    if (const std::size_t tail = static_cast<std::size_t>(mappedStart + mapped - (start + size)))
        munmap(start + size, tail);
    madvise(start, size, MADV_HUGEPAGE);
}

CopyMemory::~CopyMemory() {
    if (start)
        munmap(start, size);
}
