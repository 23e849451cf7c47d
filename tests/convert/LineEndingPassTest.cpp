#include "convert/LineEndingPass.h"

#include "convert/LineEndCount.h"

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

// The rules one character at a time, as plainly as they can be put: `Text` is a string of bytes
// or of 16-bit units.
template <typename Text> Text WithCrLfOneByOne(const Text& input) {
    Text output;
    for (const auto unit : input) {
        if (unit == '\n')
            output += '\r';
        output += unit;
    }
    return output;
}

template <typename Text> Text WithoutCrOneByOne(const Text& input) {
    Text output;
    for (const auto unit : input)
        if (unit != '\r')
            output += unit;
    return output;
}

template <typename Text> Text LineByLineToWindowsOneByOne(const Text& input) {
    Text output;
    for (std::size_t at = 0; at < input.size(); ++at) {
        if (input[at] == '\n' && (at == 0 || input[at - 1] != '\r'))
            output += '\r';
        output += input[at];
    }
    return output;
}

template <typename Text> Text LineByLineToUnixOneByOne(const Text& input) {
    Text output;
    for (std::size_t at = 0; at < input.size(); ++at)
        if (input[at] != '\r' || at + 1 == input.size() || input[at + 1] != '\n')
            output += input[at];
    return output;
}

template <typename Text> LineEndCounts CountsOneByOne(const Text& input) {
    LineEndCounts counts;
    for (std::size_t at = 0; at < input.size(); ++at) {
        const bool pairStart = input[at] == '\r' && at + 1 < input.size() && input[at + 1] == '\n';
        const bool pairEnd = input[at] == '\n' && at > 0 && input[at - 1] == '\r';
        counts.crLf += pairStart;
        counts.carriageReturn += input[at] == '\r' && !pairStart;
        counts.lineFeed += input[at] == '\n' && !pairEnd;
    }
    return counts;
}

// `units` written in the byte order of `form`.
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

// Feeds `input` to a pass in pieces of `pieceSize` bytes.
StringSink Convert(ConversionMode mode, const std::string& input, bool& carriageReturnSeen,
                   std::size_t pieceSize = 4096, TextForm form = TextForm::Bytes,
                   bool lineByLine = false) {
    StringSink sink;
    LineEndingPass pass(mode, sink, pieceSize, form, lineByLine);
    for (std::size_t start = 0; start < input.size(); start += pieceSize)
        pass.Convert(std::string_view(input).substr(start, pieceSize));
    pass.Finish();
    carriageReturnSeen = pass.CarriageReturnSeen();
    EXPECT_EQ(pass.Changed(), sink.bytes != input) << "Changed() tells whether a byte changed";
    return sink;
}

std::string ConvertLineByLine(ConversionMode mode, const std::string& input, std::size_t pieceSize,
                              TextForm form = TextForm::Bytes) {
    bool carriageReturnSeen = false;
    return Convert(mode, input, carriageReturnSeen, pieceSize, form, true).bytes;
}

LineEndCounts Count(const std::string& input, std::size_t pieceSize,
                    TextForm form = TextForm::Bytes) {
    LineEndCount count(form);
    for (std::size_t start = 0; start < input.size(); start += pieceSize)
        count.Count(std::string_view(input).substr(start, pieceSize));
    return count.Counts();
}

// To Windows every LF becomes CR LF and a CR passes (the converter leaves such a file alone); to
// Unix every CR goes, wherever it stands. Either way the pass tells whether it met a CR.
TEST(LineEndingPass, ToWindowsWritesEveryLineFeedAsCrLfAndToUnixDropsEveryCr) {
    constexpr auto toWindows = ConversionMode::UnixToWindows;
    constexpr auto toUnix = ConversionMode::WindowsToUnix;
    const struct {
        const char* name;
        ConversionMode mode;
        std::string input;
        std::string output;
        bool crSeen;
    } cases[] = {
        {"to Windows, empty", toWindows, "", "", false},
        {"to Windows, no line break", toWindows, "abc", "abc", false},
        {"to Windows, two lines", toWindows, "a\nb\n", "a\r\nb\r\n", false},
        {"to Windows, LF LF", toWindows, "\n\n", "\r\n\r\n", false},
        {"to Windows, last line without LF gets none", toWindows, "a\nb", "a\r\nb", false},
        {"to Windows, bytes around 10 untouched", toWindows, std::string("\x09\x0b\x00\n", 4),
         std::string("\x09\x0b\x00\r\n", 5), false},
        {"to Windows, 16-bit text", toWindows, std::string("a\0\n\0", 4),
         std::string("a\0\r\n\0", 5), false},
        {"to Windows, a CR passes and is told", toWindows, "a\r\n", "a\r\r\n", true},
        {"to Unix, empty", toUnix, "", "", false},
        {"to Unix, no CR", toUnix, "a\nb", "a\nb", false},
        {"to Unix, CR LF", toUnix, "a\r\nb\r\n", "a\nb\n", true},
        {"to Unix, lone CR joins the lines", toUnix, "a\rb", "ab", true},
        {"to Unix, CR CR LF", toUnix, "a\r\r\n", "a\n", true},
        {"to Unix, only CRs", toUnix, "\r\r\r", "", true},
        {"to Unix, CR last", toUnix, "a\r", "a", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool crSeen = false;
        EXPECT_EQ(Convert(c.mode, c.input, crSeen).bytes, c.output);
        EXPECT_EQ(crSeen, c.crSeen);
    }
}

// Line by line, only the line ends that are not yet of the wanted kind change, and a lone CR stays:
// the CR LF of a mixed file is not doubled, nor is a CR dropped that ends no line. Each case is
// fed a byte at a time too, so that a CR and its LF come in different pieces.
TEST(LineEndingPass, LineByLineChangesOnlyTheOtherKindOfLineEnd) {
    const struct {
        const char* name;
        ConversionMode mode;
        std::string input;
        std::string output;
    } cases[] = {
        {"to Windows, mixed", ConversionMode::UnixToWindows, "a\r\nb\nc\n", "a\r\nb\r\nc\r\n"},
        {"to Windows, lone CR stays", ConversionMode::UnixToWindows, "a\rb\n", "a\rb\r\n"},
        {"to Windows, CR CR LF", ConversionMode::UnixToWindows, "\r\r\n", "\r\r\n"},
        {"to Windows, LF CR", ConversionMode::UnixToWindows, "\n\r", "\r\n\r"},
        {"to Windows, first byte LF", ConversionMode::UnixToWindows, "\nx", "\r\nx"},
        {"to Unix, mixed", ConversionMode::WindowsToUnix, "a\r\nb\nc\r\n", "a\nb\nc\n"},
        {"to Unix, lone CR stays", ConversionMode::WindowsToUnix, "a\rb\r\n", "a\rb\n"},
        {"to Unix, CR CR LF", ConversionMode::WindowsToUnix, "\r\r\n", "\r\n"},
        {"to Unix, CR last", ConversionMode::WindowsToUnix, "a\r", "a\r"},
        {"to Unix, only CRs", ConversionMode::WindowsToUnix, "\r\r", "\r\r"},
    };
    for (const auto& c : cases) {
        for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{4096}}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", pieces of " << pieceSize);
            EXPECT_EQ(ConvertLineByLine(c.mode, c.input, pieceSize), c.output);
        }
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
                EXPECT_EQ(ConvertLineByLine(ConversionMode::UnixToWindows, input, pieceSize),
                          LineByLineToWindowsOneByOne(input));
                EXPECT_EQ(ConvertLineByLine(ConversionMode::WindowsToUnix, input, pieceSize),
                          LineByLineToUnixOneByOne(input));
                EXPECT_EQ(Count(input, pieceSize), CountsOneByOne(input));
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
                          UnitBytes(WithCrLfOneByOne(input), form));
                const bool holdsCr = input.find(u'\r') != std::u16string::npos;
                EXPECT_EQ(crSeen, holdsCr);
                EXPECT_EQ(Convert(ConversionMode::WindowsToUnix, UnitBytes(input, form), crSeen,
                                  pieceSize, form)
                              .bytes,
                          UnitBytes(WithoutCrOneByOne(input), form));
                EXPECT_EQ(crSeen, holdsCr);
                const std::string bytes = UnitBytes(input, form);
                EXPECT_EQ(ConvertLineByLine(ConversionMode::UnixToWindows, bytes, pieceSize, form),
                          UnitBytes(LineByLineToWindowsOneByOne(input), form));
                EXPECT_EQ(ConvertLineByLine(ConversionMode::WindowsToUnix, bytes, pieceSize, form),
                          UnitBytes(LineByLineToUnixOneByOne(input), form));
                EXPECT_EQ(Count(bytes, pieceSize, form), CountsOneByOne(input));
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
