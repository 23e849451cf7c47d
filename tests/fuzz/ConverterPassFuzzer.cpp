// The line-ending pass and ConvertFile against the rules applied one byte at a time: the same
// output and the same verdict, however the bytes are cut into pieces.
//
// The input: a flags byte (bit 0: to Unix; bit 1: the file has a second name, so it is rewritten
// in place), a count n below 8, n piece sizes of a byte each, then the file's content.

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "FuzzWorkFolder.h"
#include "convert/LineEndingConverter.h"
#include "convert/LineEndingPass.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Expected {
    std::string output;
    bool carriageReturn = false;
};

Expected OneByteAtATime(ConversionMode mode, std::string_view input) {
    Expected expected;
    for (const char byte : input) {
        if (byte == '\r')
            expected.carriageReturn = true;
        if (mode == ConversionMode::UnixToWindows && byte == '\n')
            expected.output += '\r';
        if (mode == ConversionMode::UnixToWindows || byte != '\r')
            expected.output += byte;
    }
    return expected;
}

class StringSink final : public ByteSink {
public:
    void Write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

// Cuts `content` into pieces whose sizes repeat `sizes` (a zero size gives an empty piece); the
// rest goes in one piece once every size is zero.
std::vector<std::string_view> Pieces(std::string_view content,
                                     const std::vector<std::size_t>& sizes) {
    std::vector<std::string_view> pieces;
    const bool progresses = std::any_of(sizes.begin(), sizes.end(), [](auto s) { return s > 0; });
    for (std::size_t next = 0; progresses && !content.empty(); ++next) {
        const std::size_t size = std::min(sizes[next % sizes.size()], content.size());
        pieces.push_back(content.substr(0, size));
        content.remove_prefix(size);
    }
    if (!content.empty())
        pieces.push_back(content);
    return pieces;
}

void CheckPass(ConversionMode mode, std::string_view content,
               const std::vector<std::string_view>& pieces, const Expected& expected) {
    std::size_t largest = 0;
    for (const auto piece : pieces)
        largest = std::max(largest, piece.size());
    StringSink sink;
    LineEndingPass pass(mode, sink, largest);
    for (const auto piece : pieces)
        pass.Convert(piece);
    FuzzCheck(sink.bytes == expected.output, "the pass's output differs from the model's");
    FuzzCheck(pass.CarriageReturnSeen() == expected.carriageReturn,
              "the pass's CR verdict differs from the model's");
    FuzzCheck(HoldsCarriageReturn(content) == expected.carriageReturn,
              "HoldsCarriageReturn differs from the model");
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void CheckConvertFile(ConversionMode mode, bool inPlace, std::string_view content,
                      const Expected& expected) {
    const auto path = FuzzWorkFolder() / "a.txt";
    const auto secondName = FuzzWorkFolder() / "b.txt";
    std::ofstream(path, std::ios::binary).write(content.data(), std::ssize(content));
    if (inPlace)
        std::filesystem::create_hard_link(path, secondName);

    // One buffer for every input, as one serves every file of a run.
    static WorkBuffer workBuffer;
    const bool modified = ConvertFile(path, mode, workBuffer);

    const bool toWindows = mode == ConversionMode::UnixToWindows;
    FuzzCheck(modified == (toWindows ? !expected.carriageReturn : expected.carriageReturn),
              "ConvertFile's verdict differs from the model's");
    const std::string& after =
        toWindows && expected.carriageReturn ? std::string(content) : expected.output;
    FuzzCheck(ReadAll(path) == after, "the converted file differs from the model's output");
    FuzzCheck(std::distance(std::filesystem::directory_iterator(FuzzWorkFolder()), {}) ==
                  (inPlace ? 2 : 1),
              "a file was left beside the converted one");
    std::filesystem::remove(path);
    std::filesystem::remove(secondName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 2)
        return 0;
    const auto flags = static_cast<unsigned char>(input[0]);
    const std::size_t count = static_cast<unsigned char>(input[1]) % 8;
    input.remove_prefix(2);
    if (input.size() < count)
        return 0;
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < count; ++i)
        sizes.push_back(static_cast<unsigned char>(input[i]));
    const std::string_view content = input.substr(count);

    const auto mode = flags & 1 ? ConversionMode::WindowsToUnix : ConversionMode::UnixToWindows;
    const Expected expected = OneByteAtATime(mode, content);
    CheckPass(mode, content, Pieces(content, sizes), expected);
    CheckConvertFile(mode, (flags & 2) != 0, content, expected);
    return 0;
}
