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

std::string ToCrLf(const std::string& input) {
    StringSink sink;
    WriteWithCrLf(input, sink);
    return sink.bytes;
}

TEST(WriteWithCrLf, WritesEveryLineFeedAsCrLf) {
    const struct {
        const char* name;
        std::string input;
        std::string output;
    } cases[] = {
        {"empty", "", ""},
        {"no line break", "abc", "abc"},
        {"two lines", "a\nb\n", "a\r\nb\r\n"},
        {"LF LF", "\n\n", "\r\n\r\n"},
        {"last line without LF gets none", "a\nb", "a\r\nb"},
        {"bytes around 10 untouched", std::string("\x09\x0b\x00\n", 4),
         std::string("\x09\x0b\x00\r\n", 5)},
        {"16-bit text", std::string("a\0\n\0", 4), std::string("a\0\r\n\0", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToCrLf(c.input), c.output);
    }
}

TEST(WriteWithoutCr, DropsEveryCrWhereverItStands) {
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
        StringSink sink;
        EXPECT_EQ(WriteWithoutCr(c.input, sink), c.crSeen);
        EXPECT_EQ(sink.bytes, c.output);
    }
}

// The block-wise passes treat the bytes 16 at a time, in slices, with the last bytes of each slice
// apart: line ends at every offset, in long and short runs, across slice edges, must all come out
// as the one-byte-at-a-time rules say.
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
            StringSink crLf;
            WriteWithCrLf(input, crLf);
            EXPECT_EQ(crLf.bytes, WithCrLfOneByOne(input));
            EXPECT_LE(crLf.largestPiece, std::size_t{1} << 20);
            StringSink noCr;
            EXPECT_EQ(WriteWithoutCr(input, noCr), HoldsCarriageReturn(input));
            EXPECT_EQ(noCr.bytes, WithoutCrOneByOne(input));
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
