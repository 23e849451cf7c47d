#include "convert/LineEndCount.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What the counting functions add up; `lastWasCarriageReturn` tells whether the character before
// the next one is a CR.
struct Tally {
    std::uint64_t carriageReturns = 0;
    std::uint64_t lineFeeds = 0;
    std::uint64_t pairs = 0;
    bool lastWasCarriageReturn = false;

    void Add(bool carriageReturn, bool lineFeed) {
        carriageReturns += carriageReturn;
        lineFeeds += lineFeed;
        pairs += lineFeed && lastWasCarriageReturn;
        lastWasCarriageReturn = carriageReturn;
    }
};

void CountBytes(const char* at, const char* end, Tally& tally) {
    for (; at < end; ++at)
        tally.Add(*at == '\r', *at == '\n');
}

// Counts 16-bit units, CR and LF being those whose byte `valueAt` holds 13 or 10 and whose other
// byte holds 0.
void CountUnits(const char* at, const char* end, std::size_t valueAt, Tally& tally) {
    for (; end - at >= 2; at += 2) {
        const bool highByteZero = at[1 - valueAt] == '\0';
        tally.Add(highByteZero && at[valueAt] == '\r', highByteZero && at[valueAt] == '\n');
    }
}

#if defined(__SSE2__)

// Sixteen bytes at a time: each comparison gives 0xFF (-1) per byte found, which is subtracted
// from sixteen byte-wide counters; the counters are summed up before any can overflow. A pair is
// an LF at `at` with a CR at `at - 1`, found by a second load one byte earlier.
void CountBlocks(const char* at, const char* end, Tally& tally) {
    if (at == end)
        return;
    // The first byte has no byte before it in the piece.
    CountBytes(at, at + 1, tally);
    ++at;
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    const auto sum = [&zero](__m128i counters) {
        const __m128i halves = _mm_sad_epu8(counters, zero);
        return static_cast<std::uint64_t>(_mm_cvtsi128_si32(halves)) +
               static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(halves, 8)));
    };
    while (end - at >= 16) {
        __m128i carriageReturns = zero;
        __m128i lineFeeds = zero;
        __m128i pairs = zero;
        for (int round = 0; round < 255 && end - at >= 16; ++round, at += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
            const __m128i isLineFeed = _mm_cmpeq_epi8(block, lineFeed);
            carriageReturns = _mm_sub_epi8(carriageReturns, _mm_cmpeq_epi8(block, carriageReturn));
            lineFeeds = _mm_sub_epi8(lineFeeds, isLineFeed);
            pairs = _mm_sub_epi8(pairs,
                                 _mm_and_si128(isLineFeed, _mm_cmpeq_epi8(before, carriageReturn)));
        }
        tally.carriageReturns += sum(carriageReturns);
        tally.lineFeeds += sum(lineFeeds);
        tally.pairs += sum(pairs);
        tally.lastWasCarriageReturn = at[-1] == '\r';
    }
    CountBytes(at, end, tally);
}

#else

void CountBlocks(const char* at, const char* end, Tally& tally) {
    CountBytes(at, end, tally);
}

#endif

} // namespace

void LineEndCount::Count(std::string_view piece) {
    Tally tally;
    tally.lastWasCarriageReturn = lastWasCarriageReturn;
    const char* end = piece.data() + piece.size();
    if (form == TextForm::Utf16LittleEndian || form == TextForm::Utf16BigEndian)
        CountUnits(piece.data(), end, form == TextForm::Utf16BigEndian ? 1 : 0, tally);
    else
        CountBlocks(piece.data(), end, tally);
    carriageReturns += tally.carriageReturns;
    lineFeeds += tally.lineFeeds;
    pairs += tally.pairs;
    lastWasCarriageReturn = tally.lastWasCarriageReturn;
}
