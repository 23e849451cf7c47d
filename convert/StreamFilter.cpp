#include "convert/StreamFilter.h"

#include "convert/LineEndingPass.h"
#include "convert/TextForm.h"
#include "convert/WorkBuffer.h"
#include "platform/PlatformError.h"
#include "platform/SpillFile.h"

#include <memory>
#include <new>
#include <optional>
#include <string>

namespace {

// The input in whole pieces of WorkBuffer::pieceSize (only the last may be shorter), so that the
// pass and the start of the input are seen as ConvertFile sees a file's.
class Pieces {
public:
    explicit Pieces(ByteSource& input) : input(input), piece(new (std::nothrow) char[size]) {
        if (!piece)
            throw EOutOfMemory();
    }

    /// The next piece; empty at the end.
    std::string_view Next() {
        std::size_t filled = 0;
        while (filled < size) {
            const std::size_t got = input.Read(piece.get() + filled, size - filled);
            if (got == 0)
                break;
            filled += got;
        }
        return {piece.get(), filled};
    }

    static constexpr std::size_t size = WorkBuffer::pieceSize;

private:
    ByteSource& input;
    std::unique_ptr<char[]> piece;
};

// The input read so far, held until it is known what becomes of it: the first filterMemoryBound
// bytes in memory, the rest in a SpillFile.
class HeldInput {
public:
    void Add(std::string_view piece) {
        if (!spill && memory.size() + piece.size() <= filterMemoryBound) {
            memory.append(piece);
            return;
        }
        if (!spill)
            spill.emplace();
        spill->Write(piece.data(), piece.size());
    }

    /// Hands what is held to `take`, in order, in pieces of at most Pieces::size.
    template <typename Take> void Replay(Take take) {
        const std::string_view inMemory = memory;
        for (std::size_t start = 0; start < inMemory.size(); start += Pieces::size)
            take(inMemory.substr(start, Pieces::size));
        if (!spill)
            return;
        std::string piece(Pieces::size, '\0');
        for (std::uint64_t offset = 0; offset < spill->Size(); offset += Pieces::size) {
            const std::size_t got = spill->ReadAt(offset, piece.data(), piece.size());
            take(std::string_view(piece).substr(0, got));
        }
    }

private:
    std::string memory;
    std::optional<SpillFile> spill;
};

} // namespace

ConvertOutcome FilterStream(ByteSource& input, ByteSink& output, ConversionMode mode,
                            const ConvertOptions& options) {
    Pieces pieces(input);
    std::string_view piece = pieces.Next();
    const auto passThrough = [&] {
        for (; !piece.empty(); piece = pieces.Next())
            output.Write(piece.data(), piece.size());
    };
    // The length is not known yet: whether UTF-16 has an odd length is told at the end.
    const TextForm form = TextFormOf(piece, 0);
    const bool skipped = form == TextForm::Bytes && LooksBinary(piece) && options.skipBinary;
    if (skipped || form == TextForm::Unconvertible) {
        passThrough();
        return skipped ? ConvertOutcome::SkippedBinary : ConvertOutcome::NotModified;
    }
    const bool stopsAtCarriageReturn = mode == ConversionMode::UnixToWindows && !options.lineByLine;
    LineEndingPass pass(mode, output, Pieces::size, form, options.lineByLine);
    const auto converted = [&] {
        pass.Finish();
        return stopsAtCarriageReturn || pass.Changed() ? ConvertOutcome::Modified
                                                       : ConvertOutcome::NotModified;
    };
    if (!stopsAtCarriageReturn && form == TextForm::Bytes) {
        for (; !piece.empty(); piece = pieces.Next())
            pass.Convert(piece);
        return converted();
    }

    HeldInput held;
    std::uint64_t size = 0;
    const auto replayUnchanged = [&] {
        held.Replay(
            [&output](std::string_view bytes) { output.Write(bytes.data(), bytes.size()); });
    };
    for (; !piece.empty(); piece = pieces.Next()) {
        if (stopsAtCarriageReturn && HoldsUnit(piece, form, '\r')) {
            replayUnchanged();
            passThrough();
            return ConvertOutcome::NotModified;
        }
        held.Add(piece);
        size += piece.size();
    }
    if (form != TextForm::Bytes && size % 2 != 0) {
        replayUnchanged();
        return ConvertOutcome::NotModified;
    }
    held.Replay([&pass](std::string_view bytes) { pass.Convert(bytes); });
    return converted();
}
