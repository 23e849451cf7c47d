#pragma once

#include "convert/LineEndingPass.h"
#include "convert/WriteBehind.h"
#include "platform/CopyMemory.h"
#include "platform/InputFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

/// The file loaded last, whole. It is held open and its bytes are read in pieces, through one
/// piece buffer that serves every file, from the system's cache of the file: so no memory is
/// needed in proportion to the file, and none of it is fresh memory, whose first touch costs more
/// than the reading. Only where the same file is to be overwritten in place are its bytes copied
/// into memory of the buffer's own, since the pass must then read bytes that the write changes;
/// that memory is kept for the next such copy. So is the memory that passes over the files write
/// their output into.
class WorkBuffer {
public:
    /// The most bytes that ReadPieces hands over at once.
    static constexpr std::size_t pieceSize = std::size_t{256} << 10;

    WorkBuffer() = default;
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;

    /// Holds `file` from now on, in place of what was held.
    void Load(InputFile file);

    /// Lets go of the file held, so that it is no longer kept open. The memory stays for reuse.
    void Close();

    /// The number of bytes held: the size of the file when it was loaded, 0 when none is held.
    std::uint64_t Size() const { return file ? file->Size() : 0; }

    /// The file held; only while one is.
    const InputFile& File() const { return *file; }

    /// Hands the bytes held to `take`, in order, in pieces of at most `pieceSize`, until `take`
    /// answers false or every byte was handed over. Throws EReadError when fewer bytes can be read
    /// than the file held when it was loaded (it shrank), EOutOfMemory.
    void ReadPieces(const std::function<bool(std::string_view piece)>& take);

    /// Reads every byte held into memory of the buffer's own, where they stay as they are when the
    /// file changes, and returns them; ReadPieces reads them from there from now on. Throws
    /// EOutOfMemory (the buffer then holds what it held) and EReadError.
    std::string_view KeepPrivateCopy();

    /// The memory for the output of a pass over the file held, kept for the next.
    PassMemory& OutputMemory() { return outputMemory; }

    /// The memory for writing that output from a thread of its own, kept for the next.
    WriteBehind::Memory& WriteBehindMemory() { return writeBehindMemory; }

private:
    std::optional<InputFile> file;
    std::unique_ptr<char[]> piece;
    // The piece buffer holds the first piece of the file held (for most files the whole file), so
    // a pass that follows a look at the start need not read it again.
    bool pieceHoldsStart = false;
    // The private copy, when made; its memory is kept for the next one.
    bool copied = false;
    CopyMemory copy;
    PassMemory outputMemory;
    WriteBehind::Memory writeBehindMemory;
};
