#pragma once

#include "convert/ConversionMode.h"
#include "convert/TextForm.h"
#include "platform/ByteSink.h"

#include <cstddef>
#include <memory>
#include <string_view>

/// True when `bytes` holds a CR (byte 13).
bool HoldsCarriageReturn(std::string_view bytes);

/// Memory for the output of passes, kept from one pass to the next, so that a run over many files
/// makes it once.
class PassMemory {
public:
    /// At least `size` bytes: those kept, when they are enough. Throws EOutOfMemory.
    char* Room(std::size_t size);

private:
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
};

/// The pass over one file's bytes, fed to it in pieces in order, with the converted bytes going to
/// a sink as they come:
/// - UnixToWindows: every LF (byte 10) is written as CR LF; every other byte passes unchanged, a
///   CR included (the caller decides what a CR means; CarriageReturnSeen tells whether one came).
///   Line by line, an LF directly after a CR stays as it is.
/// - WindowsToUnix: every CR is dropped, wherever it stands (before an LF, alone, repeated); every
///   other byte passes unchanged. Stretches without a CR are written straight from the piece.
///   Line by line, only a CR directly before an LF is dropped; a lone CR stays.
/// In a UTF-16 form the same rules apply to the units 0x000D and 0x000A, and every piece but the
/// last must hold whole units. The output goes through one buffer, of at most 1 MiB, so memory use
/// does not grow with the input; each write to the sink is at most that.
class LineEndingPass {
public:
    /// `largestPiece` is the size of the largest piece that will be fed; `form` is Bytes or a
    /// UTF-16 form. The buffer is taken from `memory`, which must outlive the pass, or made for
    /// the pass when none is given. Throws EOutOfMemory.
    LineEndingPass(ConversionMode mode, ByteSink& output, std::size_t largestPiece,
                   TextForm form = TextForm::Bytes, bool lineByLine = false,
                   PassMemory* memory = nullptr);

    /// Converts the next piece and writes it to the sink. Passes on the sink's errors.
    void Convert(std::string_view piece);

    /// Writes what the last piece left undecided (line by line to Unix, a CR at its end). Call it
    /// once, after the last piece.
    void Finish();

    /// True when a piece held a CR.
    bool CarriageReturnSeen() const { return carry.carriageReturn; }

    /// True when the output differs from the input: a CR was added or dropped.
    bool Changed() const { return carry.changed; }

    /// What the pass carries from one part of the input to the next.
    struct Carry {
        bool carriageReturn = false;
        bool changed = false;
        /// The byte before the next part is a CR.
        bool lastWasCarriageReturn = false;
    };

private:
    /// Converts `part` of a UTF-16 form into the buffer; returns the end of the output.
    const char* ConvertUnits(std::string_view part);

    /// True when `part` (not empty) starts with an LF, in the units of the form.
    bool StartsWithLineFeed(std::string_view part) const;

    /// Writes the CR held back at the end of the last part when `stays`, else drops it.
    void WriteHeldBackCarriageReturn(bool stays);

    ConversionMode mode;
    TextForm form;
    bool lineByLine;
    ByteSink& output;
    // Used where no memory was given.
    PassMemory ownMemory;
    char* buffer;
    std::size_t slice;
    Carry carry;
    bool carriageReturnHeldBack = false;
};
