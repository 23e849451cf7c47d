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

char* ExpandLineFeedsBySpans(const char* in, const char* end, char* out, bool& carriageReturn) {
    carriageReturn = carriageReturn || std::memchr(in, '\r', end - in) != nullptr;
    while (const char* lineFeed = static_cast<const char*>(std::memchr(in, '\n', end - in))) {
        std::memcpy(out, in, lineFeed - in);
        out += lineFeed - in;
        *out++ = '\r';
        *out++ = '\n';
        in = lineFeed + 1;
    }
    std::memcpy(out, in, end - in);
    return out + (end - in);
}

char* DropCarriageReturnsBySpans(const char* in, const char* end, char* out) {
    while (const char* carriageReturn = static_cast<const char*>(std::memchr(in, '\r', end - in))) {
        std::memcpy(out, in, carriageReturn - in);
        out += carriageReturn - in;
        in = carriageReturn + 1;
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

// Writes [in, end) to `out` with each LF as CR LF; returns the end of the output. `out` has room
// for twice the input plus `storeSlack`. Sets `carriageReturn` when the input holds a CR.
char* ExpandLineFeeds(const char* in, const char* end, char* out, bool& carriageReturn) {
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturnByte = _mm_set1_epi8('\r');
    __m128i carriageReturns = _mm_setzero_si128();
    for (; end - in >= 48; in += 16) {
        const __m128i block = Load16(in);
        carriageReturns = _mm_or_si128(carriageReturns, _mm_cmpeq_epi8(block, carriageReturnByte));
        unsigned found = Positions(block, lineFeed);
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
    carriageReturn = carriageReturn || _mm_movemask_epi8(carriageReturns) != 0;
    return ExpandLineFeedsBySpans(in, end, out, carriageReturn);
}

// Writes [in, end) to `out` without its CRs; returns the end of the output. `out` has room for the
// input plus `storeSlack`.
char* DropCarriageReturns(const char* in, const char* end, char* out) {
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    for (; end - in >= 48; in += 16) {
        const __m128i block = Load16(in);
        unsigned found = Positions(block, carriageReturn);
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
    return DropCarriageReturnsBySpans(in, end, out);
}

#else

char* ExpandLineFeeds(const char* in, const char* end, char* out, bool& carriageReturn) {
    return ExpandLineFeedsBySpans(in, end, out, carriageReturn);
}

char* DropCarriageReturns(const char* in, const char* end, char* out) {
    return DropCarriageReturnsBySpans(in, end, out);
}

#endif

// The unit rules of 16-bit text, one unit at a time: such files are few, and their line breaks are
// found by the unit, which the byte search above cannot do. `valueAt` is the offset, in a unit, of
// the byte that holds 13 or 10 in a CR or LF unit.

char* ExpandLineFeedUnits(const char* in, const char* end, char* out, std::size_t valueAt,
                          bool& carriageReturn) {
    for (; end - in >= 2; in += 2) {
        const bool highByteZero = in[1 - valueAt] == '\0';
        carriageReturn = carriageReturn || (highByteZero && in[valueAt] == '\r');
        if (highByteZero && in[valueAt] == '\n') {
            out[valueAt] = '\r';
            out[1 - valueAt] = '\0';
            out += 2;
        }
        out[0] = in[0];
        out[1] = in[1];
        out += 2;
    }
    return out;
}

char* DropCarriageReturnUnits(const char* in, const char* end, char* out, std::size_t valueAt,
                              bool& carriageReturn) {
    for (; end - in >= 2; in += 2) {
        if (in[valueAt] == '\r' && in[1 - valueAt] == '\0') {
            carriageReturn = true;
            continue;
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

LineEndingPass::LineEndingPass(ConversionMode mode, ByteSink& output, std::size_t largestPiece,
                               TextForm form)
    : mode(mode), form(form), output(output) {
    // A slice to Windows at most doubles, so each slice is converted straight into the buffer
    // without a check for room.
    slice = mode == ConversionMode::UnixToWindows ? outputSize / 2 : outputSize;
    const std::size_t growth = mode == ConversionMode::UnixToWindows ? 2 : 1;
    buffer.reset(new (std::nothrow) char[growth * std::min(largestPiece, slice) + storeSlack]);
    if (!buffer)
        throw EOutOfMemory();
}

void LineEndingPass::Convert(std::string_view piece) {
    for (std::size_t start = 0; start < piece.size(); start += slice) {
        const std::string_view part = piece.substr(start, slice);
        const char* end = part.data() + part.size();
        const char* converted;
        if (form != TextForm::Bytes) {
            converted = ConvertUnits(part);
        } else if (mode == ConversionMode::UnixToWindows) {
            converted = ExpandLineFeeds(part.data(), end, buffer.get(), carriageReturnSeen);
        } else if (!HoldsCarriageReturn(part)) {
            output.Write(part.data(), part.size());
            continue;
        } else {
            carriageReturnSeen = true;
            converted = DropCarriageReturns(part.data(), end, buffer.get());
        }
        output.Write(buffer.get(), static_cast<std::size_t>(converted - buffer.get()));
    }
}

const char* LineEndingPass::ConvertUnits(std::string_view part) {
    const std::size_t valueAt = form == TextForm::Utf16BigEndian ? 1 : 0;
    const char* end = part.data() + part.size();
    if (mode == ConversionMode::UnixToWindows)
        return ExpandLineFeedUnits(part.data(), end, buffer.get(), valueAt, carriageReturnSeen);
    return DropCarriageReturnUnits(part.data(), end, buffer.get(), valueAt, carriageReturnSeen);
}
