#pragma once

#include "convert/TextForm.h"

#include <cstdint>
#include <string_view>

/// How many line ends of each kind a text holds.
struct LineEndCounts {
    /// A CR directly followed by an LF, counted once.
    std::uint64_t crLf = 0;
    /// An LF not directly after a CR.
    std::uint64_t lineFeed = 0;
    /// A CR not directly before an LF.
    std::uint64_t carriageReturn = 0;

    bool operator==(const LineEndCounts&) const = default;
};

/// Counts the line ends of a text fed to it in pieces, in order; a CR LF split between two pieces
/// counts as one pair.
class LineEndCount {
public:
    /// Counts in the units of `form`: bytes, or 16-bit units (every piece but the last holding
    /// whole units) in a UTF-16 form. Unconvertible is counted as bytes.
    explicit LineEndCount(TextForm form = TextForm::Bytes) : form(form) {}

    /// Counts the line ends of the next piece.
    void Count(std::string_view piece);

    /// The counts of everything fed so far.
    LineEndCounts Counts() const { return {pairs, lineFeeds - pairs, carriageReturns - pairs}; }

private:
    TextForm form;
    std::uint64_t carriageReturns = 0;
    std::uint64_t lineFeeds = 0;
    std::uint64_t pairs = 0;
    bool lastWasCarriageReturn = false;
};
