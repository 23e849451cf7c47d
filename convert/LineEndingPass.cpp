#include "convert/LineEndingPass.h"

#include "platform/PlatformError.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The most that goes to the sink at once.
constexpr std::size_t outputSize = std::size_t{1} << 20;
// Room past the converted bytes for the widest store, which may run past the bytes it carries.
constexpr std::size_t storeSlack = 64;

using Carry = LineEndingPass::Carry;

// Writes [in, end) to `out` with each LF as CR LF, or line by line only each LF not directly after
// a CR; returns the end of the output. `out` has room for twice the input plus `storeSlack`.
template <bool lineByLine>
char* ExpandLineFeedsBySpans(const char* in, const char* end, char* out, Carry& carry) {
    carry.carriageReturn = carry.carriageReturn || std::memchr(in, '\r', end - in) != nullptr;
    while (const char* lineFeed = static_cast<const char*>(std::memchr(in, '\n', end - in))) {
        const bool afterCarriageReturn =
            lineFeed > in ? lineFeed[-1] == '\r' : carry.lastWasCarriageReturn;
        std::memcpy(out, in, lineFeed - in);
        out += lineFeed - in;
        if (!lineByLine || !afterCarriageReturn) {
            *out++ = '\r';
            carry.changed = true;
        }
        *out++ = '\n';
        in = lineFeed + 1;
        carry.lastWasCarriageReturn = false;
    }
    if (end > in)
        carry.lastWasCarriageReturn = end[-1] == '\r';
    std::memcpy(out, in, end - in);
    return out + (end - in);
}

// Writes [in, end) to `out` without its CRs, or line by line without each CR directly before an
// LF; returns the end of the output. `out` has room for the input plus `storeSlack`. Line by line,
// a CR that ends the input is not written, since the next byte decides: `heldBack` is set.
template <bool lineByLine>
char* DropCarriageReturnsBySpans(const char* in, const char* end, char* out, Carry& carry,
                                 bool& heldBack) {
    while (const char* carriageReturn = static_cast<const char*>(std::memchr(in, '\r', end - in))) {
        std::memcpy(out, in, carriageReturn - in);
        out += carriageReturn - in;
        in = carriageReturn + 1;
        if (lineByLine && in == end) {
            heldBack = true;
            return out;
        }
        if (lineByLine && *in != '\n')
            *out++ = '\r';
        else
            carry.changed = true;
    }
    std::memcpy(out, in, end - in);
    return out + (end - in);
}

#if defined(__SSE2__)

// Text lines are short, so finding each line end with memchr costs more than the copying. Sixteen
// bytes are looked at together instead, and stored with whole 16-byte stores that may run past the
// bytes they carry, since the next store overwrites the excess. A block holds at most one of the
// bytes sought far more often than more, so that case takes no branch: the block is stored, and
// stored again from the find onwards, shifted by one. A block with several finds stores each piece
// up to the next. Loads reach up to 32 bytes ahead, so the last 48 bytes are left to the span
// version.

__m128i Load16(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

void Store16(char* at, __m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
}

unsigned Positions(__m128i block, __m128i sought) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, sought)));
}

// The position of the first find in `found`, 16 when there is none.
unsigned FirstOrSixteen(unsigned found) {
    return static_cast<unsigned>(__builtin_ctz(found | 0x10000u));
}

template <bool lineByLine>
char* ExpandLineFeeds(const char* in, const char* end, char* out, Carry& carry) {
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturnByte = _mm_set1_epi8('\r');
    __m128i carriageReturns = _mm_setzero_si128();
    unsigned anyFound = 0;
    unsigned lastWasCarriageReturn = carry.lastWasCarriageReturn;
    for (; end - in >= 48; in += 16) {
        const __m128i block = Load16(in);
        const __m128i blockCarriageReturns = _mm_cmpeq_epi8(block, carriageReturnByte);
        carriageReturns = _mm_or_si128(carriageReturns, blockCarriageReturns);
        unsigned found = Positions(block, lineFeed);
        if constexpr (lineByLine) {
            // An LF right after a CR, in this block or at the end of the one before, stays.
            const unsigned carriageReturnAt =
                static_cast<unsigned>(_mm_movemask_epi8(blockCarriageReturns));
            found &= ~((carriageReturnAt << 1) | lastWasCarriageReturn);
            lastWasCarriageReturn = carriageReturnAt >> 15;
        }
        anyFound |= found;
        if ((found & (found - 1)) == 0) {
            const unsigned at = FirstOrSixteen(found);
            Store16(out, block);
            out[at] = '\r';
            Store16(out + at + 1, Load16(in + at));
            out += 16 + (found != 0);
            continue;
        }
        unsigned done = 0;
        for (; found != 0; found &= found - 1) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(found));
            Store16(out, Load16(in + done));
            out += at - done;
            *out++ = '\r';
            *out++ = '\n';
            done = at + 1;
        }
        Store16(out, Load16(in + done));
        out += 16 - done;
    }
    carry.carriageReturn = carry.carriageReturn || _mm_movemask_epi8(carriageReturns) != 0;
    carry.changed = carry.changed || anyFound != 0;
    carry.lastWasCarriageReturn = lastWasCarriageReturn != 0;
    return ExpandLineFeedsBySpans<lineByLine>(in, end, out, carry);
}

template <bool lineByLine>
char* DropCarriageReturns(const char* in, const char* end, char* out, Carry& carry,
                          bool& heldBack) {
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    unsigned anyFound = 0;
    for (; end - in >= 48; in += 16) {
        const __m128i block = Load16(in);
        unsigned found = Positions(block, carriageReturn);
        if constexpr (lineByLine)
            found &= Positions(Load16(in + 1), lineFeed);
        anyFound |= found;
        if ((found & (found - 1)) == 0) {
            const unsigned at = FirstOrSixteen(found);
            Store16(out, block);
            Store16(out + at, Load16(in + at + 1));
            out += 16 - (found != 0);
            continue;
        }
        unsigned done = 0;
        for (; found != 0; found &= found - 1) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(found));
            Store16(out, Load16(in + done));
            out += at - done;
            done = at + 1;
        }
        Store16(out, Load16(in + done));
        out += 16 - done;
    }
    carry.changed = carry.changed || anyFound != 0;
    return DropCarriageReturnsBySpans<lineByLine>(in, end, out, carry, heldBack);
}

#else

template <bool lineByLine>
char* ExpandLineFeeds(const char* in, const char* end, char* out, Carry& carry) {
    return ExpandLineFeedsBySpans<lineByLine>(in, end, out, carry);
}

template <bool lineByLine>
char* DropCarriageReturns(const char* in, const char* end, char* out, Carry& carry,
                          bool& heldBack) {
    return DropCarriageReturnsBySpans<lineByLine>(in, end, out, carry, heldBack);
}

#endif

// The unit rules of 16-bit text, one unit at a time: such files are few, and their line breaks are
// found by the unit, which the byte search above cannot do. `valueAt` is the offset, in a unit, of
// the byte that holds 13 or 10 in a CR or LF unit.

bool IsUnit(const char* at, std::size_t valueAt, char value) {
    return at[valueAt] == value && at[1 - valueAt] == '\0';
}

char* ExpandLineFeedUnits(const char* in, const char* end, char* out, std::size_t valueAt,
                          bool lineByLine, Carry& carry) {
    for (; end - in >= 2; in += 2) {
        const bool carriageReturn = IsUnit(in, valueAt, '\r');
        carry.carriageReturn = carry.carriageReturn || carriageReturn;
        if (IsUnit(in, valueAt, '\n') && !(lineByLine && carry.lastWasCarriageReturn)) {
            out[valueAt] = '\r';
            out[1 - valueAt] = '\0';
            out += 2;
            carry.changed = true;
        }
        out[0] = in[0];
        out[1] = in[1];
        out += 2;
        carry.lastWasCarriageReturn = carriageReturn;
    }
    return out;
}

char* DropCarriageReturnUnits(const char* in, const char* end, char* out, std::size_t valueAt,
                              bool lineByLine, Carry& carry, bool& heldBack) {
    for (; end - in >= 2; in += 2) {
        if (IsUnit(in, valueAt, '\r')) {
            carry.carriageReturn = true;
            if (lineByLine && end - in < 4) {
                heldBack = true;
                continue;
            }
            if (!lineByLine || IsUnit(in + 2, valueAt, '\n')) {
                carry.changed = true;
                continue;
            }
        }
        out[0] = in[0];
        out[1] = in[1];
        out += 2;
    }
    return out;
}

} // namespace

bool HoldsCarriageReturn(std::string_view bytes) {
    return !bytes.empty() && std::memchr(bytes.data(), '\r', bytes.size()) != nullptr;
}

char* PassMemory::Room(std::size_t size) {
    if (size > capacity) {
        bytes.reset(new (std::nothrow) char[size]);
        capacity = bytes ? size : 0;
        if (!bytes)
            throw EOutOfMemory();
    }
    return bytes.get();
}

LineEndingPass::LineEndingPass(ConversionMode mode, ByteSink& output, std::size_t largestPiece,
                               TextForm form, bool lineByLine, PassMemory* memory)
    : mode(mode), form(form), lineByLine(lineByLine), output(output) {
    // A slice to Windows at most doubles, so each slice is converted straight into the buffer
    // without a check for room.
    slice = mode == ConversionMode::UnixToWindows ? outputSize / 2 : outputSize;
    const std::size_t growth = mode == ConversionMode::UnixToWindows ? 2 : 1;
    buffer =
        (memory ? *memory : ownMemory).Room(growth * std::min(largestPiece, slice) + storeSlack);
}

void LineEndingPass::Convert(std::string_view piece) {
    for (std::size_t start = 0; start < piece.size(); start += slice) {
        const std::string_view part = piece.substr(start, slice);
        const char* end = part.data() + part.size();
        const char* converted;
        if (mode == ConversionMode::WindowsToUnix)
            WriteHeldBackCarriageReturn(!StartsWithLineFeed(part));
        if (form != TextForm::Bytes) {
            converted = ConvertUnits(part);
        } else if (mode == ConversionMode::UnixToWindows) {
            converted = lineByLine ? ExpandLineFeeds<true>(part.data(), end, buffer, carry)
                                   : ExpandLineFeeds<false>(part.data(), end, buffer, carry);
        } else if (!HoldsCarriageReturn(part)) {
            output.Write(part.data(), part.size());
            continue;
        } else {
            carry.carriageReturn = true;
            converted = lineByLine ? DropCarriageReturns<true>(part.data(), end, buffer, carry,
                                                               carriageReturnHeldBack)
                                   : DropCarriageReturns<false>(part.data(), end, buffer, carry,
                                                                carriageReturnHeldBack);
        }
        output.Write(buffer, static_cast<std::size_t>(converted - buffer));
    }
}

void LineEndingPass::Finish() {
    WriteHeldBackCarriageReturn(true);
}

const char* LineEndingPass::ConvertUnits(std::string_view part) {
    const std::size_t valueAt = form == TextForm::Utf16BigEndian ? 1 : 0;
    const char* end = part.data() + part.size();
    if (mode == ConversionMode::UnixToWindows)
        return ExpandLineFeedUnits(part.data(), end, buffer, valueAt, lineByLine, carry);
    return DropCarriageReturnUnits(part.data(), end, buffer, valueAt, lineByLine, carry,
                                   carriageReturnHeldBack);
}

bool LineEndingPass::StartsWithLineFeed(std::string_view part) const {
    if (form == TextForm::Bytes)
        return part.front() == '\n';
    return part.size() >= 2 && IsUnit(part.data(), form == TextForm::Utf16BigEndian ? 1 : 0, '\n');
}

void LineEndingPass::WriteHeldBackCarriageReturn(bool stays) {
    if (!carriageReturnHeldBack)
        return;
    carriageReturnHeldBack = false;
    if (!stays)
        carry.changed = true;
    else if (form == TextForm::Utf16BigEndian)
        output.Write("\0\r", 2);
    else if (form == TextForm::Utf16LittleEndian)
        output.Write("\r\0", 2);
    else
        output.Write("\r", 1);
}
