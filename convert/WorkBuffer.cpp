#include "convert/WorkBuffer.h"

#include "platform/PlatformError.h"

#include <algorithm>
#include <new>
#include <sys/mman.h>

namespace {

constexpr std::size_t pageSize = 4096;
constexpr std::size_t hugePageSize = std::size_t{2} << 20;
// Copy memory below this is kept for the next copy however small that is.
constexpr std::size_t alwaysKept = std::size_t{16} << 20;

std::size_t RoundUp(std::size_t size, std::size_t unit) {
    return (size + unit - 1) / unit * unit;
}

// A copy is written once from end to end straight after its memory is made. With 4 KiB pages the
// first touch of fresh memory costs more than the copying, so large copies are placed on 2 MiB
// boundaries and asked to be backed by huge pages. Null when there is no memory to be had.
char* AllocateCopyMemory(std::size_t capacity) {
    const bool huge = capacity >= hugePageSize;
    const std::size_t mapped = huge ? capacity + hugePageSize : capacity;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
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

void WorkBuffer::Load(InputFile newFile) {
    file.emplace(std::move(newFile));
    copied = false;
    pieceHoldsStart = false;
}

void WorkBuffer::Close() {
    file.reset();
    copied = false;
    pieceHoldsStart = false;
}

void WorkBuffer::ReadPieces(const std::function<bool(std::string_view piece)>& take) {
    const std::uint64_t size = Size();
    if (copied) {
        for (std::uint64_t offset = 0; offset < size; offset += pieceSize)
            if (!take({storage + offset, static_cast<std::size_t>(
                                             std::min<std::uint64_t>(pieceSize, size - offset))}))
                return;
        return;
    }
    if (size > 0 && !piece) {
        piece.reset(new (std::nothrow) char[pieceSize]);
        if (!piece)
            throw EOutOfMemory(file->Path());
    }
    for (std::uint64_t offset = 0; offset < size;) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize, size - offset));
        if (offset != 0 || !pieceHoldsStart) {
            pieceHoldsStart = false;
            if (file->ReadAt(offset, piece.get(), wanted) != wanted)
                throw EReadError(file->Path());
            pieceHoldsStart = offset == 0;
        }
        offset += wanted;
        if (!take({piece.get(), wanted}))
            return;
    }
}

std::string_view WorkBuffer::KeepPrivateCopy() {
    const std::uint64_t size = Size();
    if (!copied) {
        const bool fits = size <= capacity && (capacity <= alwaysKept || capacity / 2 <= size);
        if (!fits) {
            if (size > SIZE_MAX - hugePageSize)
                throw EOutOfMemory(file->Path());
            const std::size_t newCapacity =
                RoundUp(size == 0 ? 1 : size, size >= hugePageSize ? hugePageSize : pageSize);
            char* fresh = AllocateCopyMemory(newCapacity);
            if (!fresh)
                throw EOutOfMemory(file->Path());
            if (storage)
                munmap(storage, capacity);
            storage = fresh;
            capacity = newCapacity;
        }
        if (size > 0 && file->ReadAt(0, storage, size) != size)
            throw EReadError(file->Path());
        copied = true;
    }
    return {storage, size};
}
