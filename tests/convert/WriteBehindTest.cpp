/*
 * Tests WriteBehind, which passes bytes written to it on to a ByteSink in pieces of at most
 * chunkSize, using a WriteBehind::Memory given to it. RecordingSink keeps what arrives and can
 * fail from a chosen byte count, and Numbered makes content in which a lost, doubled or reordered
 * piece shows. The tests check order and piece size after Flush, that a sink failure stops all
 * later writes and reaches the writer, and that destruction does not wait for an unsubmitted part
 * chunk.
 */
#include "convert/WriteBehind.h"
#include "platform/PlatformError.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr std::size_t chunk = WriteBehind::chunkSize;

// Keeps what reaches it, and the size of each write; fails each write once `failFrom` bytes are
// taken, taking none of its bytes.
class RecordingSink final : public ByteSink {
public:
    explicit RecordingSink(std::size_t failFrom = std::string::npos) : failFrom(failFrom) {}

    void Write(const char* data, std::size_t size) override {
        ++writes;
        // Checked before appending, so a failing write adds nothing; with failFrom = chunk, a
        // second chunk-sized write gives chunk + chunk > chunk and throws.
        if (taken.size() + size > failFrom)
            throw EWriteError("sink");
        taken.append(data, size);
        largestWrite = std::max(largestWrite, size);
    }

    std::string taken;
    std::size_t largestWrite = 0;
    std::atomic<int> writes = 0;

private:
    std::size_t failFrom;
};

// Bytes that show where they stand, so that a piece out of order or written twice shows.
std::string Numbered(std::size_t size) {
    std::string bytes;
    for (std::size_t line = 0; bytes.size() < size; ++line)
        bytes += std::to_string(line) + '\n';
    // Cuts the last number short so the length is exactly `size`.
    bytes.resize(size);
    return bytes;
}

TEST(WriteBehind, PassesEveryByteOnInOrderInChunks) {
    // Sizes cross chunk borders every way, an empty write included; they total 5 * chunk + 14.
    const std::vector<std::size_t> sizes = {1, chunk - 1, 2, 3 * chunk + 7, 0, chunk, 5};
    std::size_t total = 0;
    for (const std::size_t size : sizes)
        total += size;
    const std::string bytes = Numbered(total);
    RecordingSink sink;
    WriteBehind::Memory memory;
    {
        WriteBehind writtenBehind(sink, memory);
        std::size_t at = 0;
        for (const std::size_t size : sizes) {
            writtenBehind.Write(bytes.data() + at, size);
            at += size;
        }
        writtenBehind.Flush();
        EXPECT_TRUE(sink.taken == bytes) << "bytes lost, repeated or out of order";
    }
    EXPECT_LE(sink.largestWrite, chunk);
}

TEST(WriteBehind, NothingIsWrittenAfterAFailedWriteAndTheErrorReachesTheWriter) {
    const struct {
        const char* name;
        std::size_t written;
        std::size_t failFrom;
    } cases[] = {
        {"fails on the first chunk, seen at Flush", chunk / 2, 0},
        {"fails on the second chunk, seen at a later Write or at Flush", 12 * chunk, chunk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink(c.failFrom);
        WriteBehind::Memory memory;
        const std::string bytes = Numbered(c.written);
        WriteBehind writtenBehind(sink, memory);
        try {
            for (std::size_t at = 0; at < bytes.size(); at += 4096)
                writtenBehind.Write(bytes.data() + at, std::min<std::size_t>(4096, bytes.size() - at));
            writtenBehind.Flush();
            ADD_FAILURE() << "no error";
        } catch (const EWriteError& error) {
            EXPECT_STREQ(error.what(), EWriteError("sink").what());
        }
        // Case one: 0 / chunk + 1 = 1 write, the first fails; case two: chunk / chunk + 1 = 2, the
        // first chunk lands, the second fails.
        EXPECT_EQ(sink.writes, static_cast<int>(c.failFrom / chunk) + 1)
            << "a write after the one that failed";
        EXPECT_EQ(sink.taken, bytes.substr(0, c.failFrom));
    }
}

TEST(WriteBehind, EndsWithoutWaitingForWhatIsNotWrittenYet) {
    RecordingSink sink;
    WriteBehind::Memory memory;
    const std::string bytes = Numbered(3 * chunk + 1);
    {
        WriteBehind writtenBehind(sink, memory);
        writtenBehind.Write(bytes.data(), bytes.size());
    }
    // Of 3 * chunk + 1 bytes, the last byte never fills a chunk, so only whole chunks may arrive,
    // as a prefix.
    EXPECT_LE(sink.taken.size(), 3 * chunk) << "the part chunk was never submitted";
    EXPECT_TRUE(sink.taken == bytes.substr(0, sink.taken.size()));
}

} // namespace
