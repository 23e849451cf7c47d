// Writes a benchmark input: bench_generate lf|crlf|random SIZE FILE.
#include "BenchText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fputs("usage: bench_generate lf|crlf|random SIZE FILE\n", stderr);
        return 2;
    }
    const BenchText::Kind kind = std::strcmp(argv[1], "lf") == 0     ? BenchText::Kind::LfText
                                 : std::strcmp(argv[1], "crlf") == 0 ? BenchText::Kind::CrLfText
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
        std::fwrite(chunk.data(), 1, take, file);
        chunk.erase(0, take);
        written += take;
    }
    if (std::fclose(file) != 0) {
        std::perror(argv[3]);
        return 1;
    }
}
