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

constexpr std::size_t sliceSize = std::size_t{1} << 20;
// Room past the converted bytes for the widest store, which may run past the bytes it carries.
constexpr std::size_t storeSlack = 32;

std::unique_ptr<char[]> MakeOutputBuffer(std::size_t size) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (!buffer)
        throw EOutOfMemory();
    return buffer;
}

char* ExpandLineFeedsBySpans(const char* in, const char* end, char* out) {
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
// bytes are looked at together instead: a block without the byte sought is stored whole; in a block
// with it, each piece up to the next find is stored with a whole 16-byte store that may run past
// the piece, since the next store overwrites the excess. The loads after a find reach up to 32
// bytes ahead, so the last 32 bytes are left to the span version.

__m128i Load16(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

void Store16(char* at, __m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
}

unsigned Positions(__m128i block, __m128i sought) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, sought)));
}

// Writes [in, end) to `out` with each LF as CR LF; returns the end of the output. `out` has room
// for twice the input plus `storeSlack`.
char* ExpandLineFeeds(const char* in, const char* end, char* out) {
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; end - in >= 32; in += 16) {
        const __m128i block = Load16(in);
        unsigned found = Positions(block, lineFeed);
        unsigned done = 0;
        for (; found != 0; found &= found - 1) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(found));
            Store16(out, Load16(in + done));
            out += at - done;
            *out++ = '\r';
            *out++ = '\n';
            done = at + 1;
        }
        Store16(out, done == 0 ? block : Load16(in + done));
        out += 16 - done;
    }
    return ExpandLineFeedsBySpans(in, end, out);
}

// Writes [in, end) to `out` without its CRs; returns the end of the output. `out` has room for the
// input plus `storeSlack`.
char* DropCarriageReturns(const char* in, const char* end, char* out) {
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    for (; end - in >= 32; in += 16) {
        const __m128i block = Load16(in);
        unsigned found = Positions(block, carriageReturn);
        unsigned done = 0;
        for (; found != 0; found &= found - 1) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(found));
            Store16(out, Load16(in + done));
            out += at - done;
            done = at + 1;
        }
        Store16(out, done == 0 ? block : Load16(in + done));
        out += 16 - done;
    }
    return DropCarriageReturnsBySpans(in, end, out);
}

#else

char* ExpandLineFeeds(const char* in, const char* end, char* out) {
    return ExpandLineFeedsBySpans(in, end, out);
}

char* DropCarriageReturns(const char* in, const char* end, char* out) {
    return DropCarriageReturnsBySpans(in, end, out);
}

#endif

} // namespace

bool HoldsCarriageReturn(std::string_view bytes) {
    return !bytes.empty() && std::memchr(bytes.data(), '\r', bytes.size()) != nullptr;
}

void WriteWithCrLf(std::string_view input, ByteSink& output) {
    // Half a slice at a time: it at most doubles, so it is converted straight into the buffer.
    const std::size_t inputSlice = sliceSize / 2;
    const auto buffer = MakeOutputBuffer(2 * std::min(input.size(), inputSlice) + storeSlack);
    for (std::size_t start = 0; start < input.size(); start += inputSlice) {
        const char* begin = input.data() + start;
        const char* end = begin + std::min(inputSlice, input.size() - start);
        const char* converted = ExpandLineFeeds(begin, end, buffer.get());
        output.Write(buffer.get(), static_cast<std::size_t>(converted - buffer.get()));
    }
}

bool WriteWithoutCr(std::string_view input, ByteSink& output) {
    std::unique_ptr<char[]> buffer;
    for (std::size_t start = 0; start < input.size(); start += sliceSize) {
        const std::string_view slice = input.substr(start, sliceSize);
        if (!HoldsCarriageReturn(slice)) {
            output.Write(slice.data(), slice.size());
            continue;
        }
        if (!buffer)
            buffer = MakeOutputBuffer(std::min(input.size(), sliceSize) + storeSlack);
        const char* converted =
            DropCarriageReturns(slice.data(), slice.data() + slice.size(), buffer.get());
        output.Write(buffer.get(), static_cast<std::size_t>(converted - buffer.get()));
    }
    return buffer != nullptr;
}
