/*
 * Builds a sparse file with "a\n" at its start and "b\nc\n" just past 4 GiB, has the CLI convert
 * it to CRLF line ends, and then checks it. The check reads the file back in 1 MiB pieces and
 * compares each piece with the expected bytes built for that piece's offset, so the whole file is
 * never held in memory. The file is removed whatever the outcome. When less than 6 GiB is free,
 * the run is skipped and still counts as passing.
 */
#include "HugeFileRun.h"

#include "StartCli.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view head = "a\n";
constexpr std::string_view tail = "b\nc\n";
// Past 4 GiB by an odd amount, so that no piece boundary falls on a round offset.
constexpr std::uint64_t tailAt = (std::uint64_t{4} << 30) + 12345;

// Only the two ends are written; the gap between them reads back as zeros. The function returns
// false when the open fails or when either write comes up short.
bool MakeSparseFile(const std::string& path) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool made = file >= 0 && pwrite(file, head.data(), head.size(), 0) == 2 &&
                      pwrite(file, tail.data(), tail.size(), tailAt) == 4;
    close(file);
    return made;
}

// Gives -1 when the CLI could not be started or did not exit normally.
int RunCli(const std::string& cli, const std::string& path) {
    // Forced: the zeros between the lines make the file look binary.
    const pid_t child = StartCli(cli, {"-q", "-f", "-w", path});
    if (child < 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Puts the part of `bytes`, standing at `at` in the file, that falls into the piece of the file
// at `offset` into `piece`.
void PlaceOverlap(std::vector<char>& piece, std::uint64_t offset, std::string_view bytes,
                  std::uint64_t at) {
    // Example: newTailAt is 4 GiB + 12346, and the piece at offset 4 GiB is 1 MiB long. Then from
    // is 4 GiB + 12346 and to is 4 GiB + 12352, so piece indices 12346 to 12351 receive the tail.
    // Pieces that do not overlap get nothing, because from is not less than to.
    const std::uint64_t from = std::max(offset, at);
    const std::uint64_t to = std::min(offset + piece.size(), at + bytes.size());
    for (std::uint64_t i = from; i < to; ++i)
        piece[i - offset] = bytes[i - at];
}

// The converted file: "a\r\n", zeros, then "b\r\nc\r\n" one byte later than the tail stood.
bool HoldsTheConvertedContent(const std::string& path) {
    constexpr std::string_view newHead = "a\r\n";
    constexpr std::string_view newTail = "b\r\nc\r\n";
    // The tail moves one byte later because the "\n" in the head gained a "\r"; the zeros in
    // between are unchanged.
    constexpr std::uint64_t newTailAt = tailAt + 1;
    const int file = open(path.c_str(), O_RDONLY);
    std::vector<char> piece(1 << 20);
    std::vector<char> expected(piece.size());
    std::uint64_t offset = 0;
    bool same = true;
    // A read may return less than a full piece, so only `got` bytes are compared and the offset
    // advances by the same amount.
    for (ssize_t got; same && (got = read(file, piece.data(), piece.size())) > 0; offset += got) {
        std::fill(expected.begin(), expected.end(), '\0');
        PlaceOverlap(expected, offset, newHead, 0);
        PlaceOverlap(expected, offset, newTail, newTailAt);
        same = std::memcmp(piece.data(), expected.data(), static_cast<std::size_t>(got)) == 0;
    }
    close(file);
    // A file that ends early also fails, because offset must reach exactly newTailAt + 6.
    return same && offset == newTailAt + newTail.size();
}

} // namespace

bool ConvertHugeFile(const std::string& cli, const std::filesystem::path& work) {
    const std::string path = (work / "huge.txt").string();
    if (std::filesystem::space(work).available < (std::uint64_t{6} << 30)) {
        std::printf("huge file: skipped, less than 6 GiB free in %s\n", work.c_str());
        return true;
    }
    if (!MakeSparseFile(path)) {
        std::fprintf(stderr, "huge file: cannot make %s\n", path.c_str());
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    const int status = RunCli(cli, path);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The content is checked only after a clean exit.
    const bool converted = status == 0 && HoldsTheConvertedContent(path);
    std::filesystem::remove(path);
    if (!converted) {
        std::fprintf(stderr, "huge file: exit status %d, or not converted byte for byte\n", status);
        return false;
    }
    std::printf("huge file: %.2f GiB converted in %.0f s, checked byte for byte\n",
                (tailAt + tail.size()) / 1073741824.0, seconds);
    return true;
}
