// Writes a benchmark input: bench_generate lf|lf-cr-last|crlf|random SIZE FILE. lf-cr-last is the
// LF text with a CR as its very last byte, which leaves it alone to Windows only once all of it is
// read.
#include "BenchText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fputs("usage: bench_generate lf|lf-cr-last|crlf|random SIZE FILE\n", stderr);
        return 2;
    }
    const bool carriageReturnLast = std::strcmp(argv[1], "lf-cr-last") == 0;
    const BenchText::Kind kind =
        std::strcmp(argv[1], "lf") == 0 || carriageReturnLast ? BenchText::Kind::LfText
        : std::strcmp(argv[1], "crlf") == 0                   ? BenchText::Kind::CrLfText
                                                              : BenchText::Kind::RandomBytes;
    const std::size_t size = std::stoull(argv[2]);
    std::FILE* file = std::fopen(argv[3], "wb");
    if (!file) {
        std::perror(argv[3]);
        return 1;
    }
    BenchText text(kind);
    std::string chunk;
    constexpr std::size_t chunkSize = 1 << 20;
    for (std::size_t written = 0; written < size;) {
        text.Fill(chunk, chunkSize);
        const std::size_t take = std::min(chunkSize, size - written);
        if (carriageReturnLast && written + take == size)
            chunk[take - 1] = '\r';
        std::fwrite(chunk.data(), 1, take, file);
        chunk.erase(0, take);
        written += take;
    }
    if (std::fclose(file) != 0) {
        std::perror(argv[3]);
        return 1;
    }
}
