#include "convert/LineEndingPass.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Collects the output and remembers how it came, to catch pieces that are too large.
class StringSink final : public ByteSink {
public:
    void Write(const char* data, std::size_t size) override {
        bytes.append(data, size);
        largestPiece = std::max(largestPiece, size);
    }
    std::string bytes;
    std::size_t largestPiece = 0;
};

// The rules one byte at a time, as plainly as they can be put.
std::string WithCrLfOneByOne(const std::string& input) {
    std::string output;
    for (const char byte : input) {
        if (byte == '\n')
            output += '\r';
        output += byte;
    }
    return output;
}

std::string WithoutCrOneByOne(const std::string& input) {
    std::string output;
    for (const char byte : input)
        if (byte != '\r')
            output += byte;
    return output;
}

// The same rules on 16-bit units, `units` written in the byte order of `form`.
std::string UnitBytes(const std::u16string& units, TextForm form) {
    std::string bytes;
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += form == TextForm::Utf16BigEndian ? high : low;
        bytes += form == TextForm::Utf16BigEndian ? low : high;
    }
    return bytes;
}

std::u16string UnitsWithCrLfOneByOne(const std::u16string& input) {
    std::u16string output;
    for (const char16_t unit : input) {
        if (unit == u'\n')
            output += u'\r';
        output += unit;
    }
    return output;
}

std::u16string UnitsWithoutCrOneByOne(const std::u16string& input) {
    std::u16string output;
    for (const char16_t unit : input)
        if (unit != u'\r')
            output += unit;
    return output;
}

// Feeds `input` to a pass in pieces of `pieceSize` bytes.
StringSink Convert(ConversionMode mode, const std::string& input, bool& carriageReturnSeen,
                   std::size_t pieceSize = 4096, TextForm form = TextForm::Bytes) {
    StringSink sink;
    LineEndingPass pass(mode, sink, pieceSize, form);
    for (std::size_t start = 0; start < input.size(); start += pieceSize)
        pass.Convert(std::string_view(input).substr(start, pieceSize));
    carriageReturnSeen = pass.CarriageReturnSeen();
    return sink;
}

TEST(LineEndingPass, ToWindowsWritesEveryLineFeedAsCrLf) {
    const struct {
        const char* name;
        std::string input;
        std::string output;
        bool crSeen;
    } cases[] = {
        {"empty", "", "", false},
        {"no line break", "abc", "abc", false},
        {"two lines", "a\nb\n", "a\r\nb\r\n", false},
        {"LF LF", "\n\n", "\r\n\r\n", false},
        {"last line without LF gets none", "a\nb", "a\r\nb", false},
        {"bytes around 10 untouched", std::string("\x09\x0b\x00\n", 4),
         std::string("\x09\x0b\x00\r\n", 5), false},
        {"16-bit text", std::string("a\0\n\0", 4), std::string("a\0\r\n\0", 5), false},
        {"a CR passes and is told", "a\r\n", "a\r\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool crSeen = false;
        EXPECT_EQ(Convert(ConversionMode::UnixToWindows, c.input, crSeen).bytes, c.output);
        EXPECT_EQ(crSeen, c.crSeen);
    }
}

TEST(LineEndingPass, ToUnixDropsEveryCrWhereverItStands) {
    const struct {
        const char* name;
        std::string input;
        std::string output;
        bool crSeen;
    } cases[] = {
        {"empty", "", "", false},
        {"no CR", "a\nb", "a\nb", false},
        {"CR LF", "a\r\nb\r\n", "a\nb\n", true},
        {"lone CR joins the lines", "a\rb", "ab", true},
        {"CR CR LF", "a\r\r\n", "a\n", true},
        {"only CRs", "\r\r\r", "", true},
        {"CR last", "a\r", "a", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool crSeen = false;
        EXPECT_EQ(Convert(ConversionMode::WindowsToUnix, c.input, crSeen).bytes, c.output);
        EXPECT_EQ(crSeen, c.crSeen);
    }
}

// The pass treats the bytes 16 at a time, in slices of its pieces, with the last bytes of each
// slice apart: line ends at every offset, in long and short runs, across piece and slice edges,
// must all come out as the one-byte-at-a-time rules say.
TEST(LineEndingPass, MatchesTheOneByOneRulesAtEveryOffset) {
    std::mt19937 random(20240521);
    const std::size_t sizes[] = {1,
                                 15,
                                 16,
                                 17,
                                 31,
                                 32,
                                 33,
                                 47,
                                 64,
                                 100,
                                 4096,
                                 (1u << 19) + 37,
                                 (1u << 20) + 5,
                                 (3u << 20) + 1};
    const char alphabets[][5] = {"\r\nab", "\n\n\nx", "\r\r\ry", "ab\r\n"};
    for (const std::size_t size : sizes)
        for (const char* alphabet : alphabets) {
            SCOPED_TRACE(::testing::Message()
                         << "size " << size << " alphabet " << (alphabet - alphabets[0]) / 5);
            std::string input(size, 'x');
            for (char& byte : input)
                byte = alphabet[random() % 4];
            for (const std::size_t pieceSize : {std::size_t{1000}, std::size_t{2} << 20}) {
                bool crSeen = false;
                const StringSink crLf =
                    Convert(ConversionMode::UnixToWindows, input, crSeen, pieceSize);
                EXPECT_EQ(crLf.bytes, WithCrLfOneByOne(input));
                EXPECT_EQ(crSeen, HoldsCarriageReturn(input));
                EXPECT_LE(crLf.largestPiece, std::size_t{1} << 20);
                const StringSink noCr =
                    Convert(ConversionMode::WindowsToUnix, input, crSeen, pieceSize);
                EXPECT_EQ(noCr.bytes, WithoutCrOneByOne(input));
                EXPECT_EQ(crSeen, HoldsCarriageReturn(input));
                EXPECT_LE(noCr.largestPiece, std::size_t{1} << 20);
            }
        }
}

// Units that hold the byte 13 or 10 beside another byte must pass untouched; only the units CR and
// LF are line breaks, in pieces and slices of every size that holds whole units.
TEST(LineEndingPass, Utf16MatchesTheOneByOneRulesOnUnits) {
    std::mt19937 random(20261217);
    const char16_t alphabet[] = {u'\r', u'\n', 0x0D00, 0x0A00, 0x4E0D, 0x0D0A, 0x0A0D, u'a'};
    for (const TextForm form : {TextForm::Utf16LittleEndian, TextForm::Utf16BigEndian})
        for (const std::size_t units : {1, 7, 8, 100, (1 << 19) + 3}) {
            SCOPED_TRACE(::testing::Message() << units << " units, form " << int(form));
            std::u16string input(units, u'x');
            for (char16_t& unit : input)
                unit = alphabet[random() % 8];
            for (const std::size_t pieceSize : {std::size_t{1000}, std::size_t{2} << 20}) {
                bool crSeen = false;
                EXPECT_EQ(Convert(ConversionMode::UnixToWindows, UnitBytes(input, form), crSeen,
                                  pieceSize, form)
                              .bytes,
                          UnitBytes(UnitsWithCrLfOneByOne(input), form));
                const bool holdsCr = input.find(u'\r') != std::u16string::npos;
                EXPECT_EQ(crSeen, holdsCr);
                EXPECT_EQ(Convert(ConversionMode::WindowsToUnix, UnitBytes(input, form), crSeen,
                                  pieceSize, form)
                              .bytes,
                          UnitBytes(UnitsWithoutCrOneByOne(input), form));
                EXPECT_EQ(crSeen, holdsCr);
            }
        }
}

TEST(HoldsCarriageReturn, FindsACrAnywhere) {
    EXPECT_FALSE(HoldsCarriageReturn(""));
    EXPECT_FALSE(HoldsCarriageReturn(std::string(100000, '\n')));
    std::string late(100000, 'a');
    late.back() = '\r';
    EXPECT_TRUE(HoldsCarriageReturn(late));
}

} // namespace
