/*
 * Hands out the bytes of the loaded file either from one reused piece buffer, read at offsets, or
 * from a private copy once KeepPrivateCopy has run. Load and Close clear both flags, so a new file
 * never sees the previous file's piece or copy as valid, while the memory behind them stays for
 * reuse.
 */
#include "convert/WorkBuffer.h"

#include "platform/PlatformError.h"

#include <algorithm>
#include <new>

namespace {

// Copy memory below this is kept for the next copy however small that is.
constexpr std::size_t alwaysKept = std::size_t{16} << 20;

} // namespace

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
            if (!take({copy.Data() + offset, static_cast<std::size_t>(
                                             std::min<std::uint64_t>(pieceSize, size - offset))}))
                return;
        return;
    }
    // The piece buffer is allocated only when a non-empty file first needs it, and is then kept
    // across files.
    if (size > 0 && !piece) {
        piece.reset(new (std::nothrow) char[pieceSize]);
        if (!piece)
            throw EOutOfMemory(file->Path());
    }
    for (std::uint64_t offset = 0; offset < size;) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize, size - offset));
        // Only the first piece may be served without reading, and only when an earlier pass over
        // this same load left it there; a file of one piece read twice is read from disk once.
        if (offset != 0 || !pieceHoldsStart) {
            // Cleared before the read so that a throw partway leaves no claim on a
            // half-overwritten buffer; any later piece overwrites the start, so the flag stays
            // false.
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
        const std::size_t capacity = copy.Size();
        // Existing memory is reused when it is big enough and either at most 16 MiB or at most
        // twice the size; with 64 MiB held, a 40 MiB file reuses it, a 20 MiB file gets fresh 20
        // MiB.
        const bool fits = size <= capacity && (capacity <= alwaysKept || capacity / 2 <= size);
        if (!fits) {
            // Built aside and moved in only on success, so a failed allocation leaves the old copy
            // in place.
            CopyMemory fresh(static_cast<std::size_t>(size));
            if (!fresh)
                throw EOutOfMemory(file->Path());
            copy = std::move(fresh);
        }
        // An empty file makes no read; the view returned then has length 0.
        if (size > 0 && file->ReadAt(0, copy.Data(), size) != size)
            throw EReadError(file->Path());
        copied = true;
    }
    return {copy.Data(), static_cast<std::size_t>(size)};
}
