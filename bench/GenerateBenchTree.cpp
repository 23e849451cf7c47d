// Writes a benchmark folder tree: bench_tree lf|crlf DIR. DIR gets 200 folders (20 under the top,
// each with 9 below it), each holding 100 text files of about 2 KiB named *.txt and 20 files
// named *.dat that the mask leaves out.
#include "BenchText.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int topFolders = 20;
constexpr int foldersBelowEach = 9;
constexpr int textFilesPerFolder = 100;
constexpr int otherFilesPerFolder = 20;
constexpr std::size_t fileSize = 2048;

bool WriteFolder(const std::filesystem::path& folder, BenchText& text) {
    std::filesystem::create_directories(folder);
    for (int file = 0; file < textFilesPerFolder + otherFilesPerFolder; ++file) {
        const char* extension = file < textFilesPerFolder ? ".txt" : ".dat";
        std::string content;
        text.Fill(content, fileSize);
        std::ofstream out(folder / ("file" + std::to_string(file) + extension), std::ios::binary);
        if (!out.write(content.data(), static_cast<std::streamsize>(content.size())))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 || (std::strcmp(argv[1], "lf") != 0 && std::strcmp(argv[1], "crlf") != 0)) {
        std::fputs("usage: bench_tree lf|crlf DIR\n", stderr);
        return 2;
    }
    BenchText text(std::strcmp(argv[1], "lf") == 0 ? BenchText::Kind::LfText
                                                   : BenchText::Kind::CrLfText);
    const std::filesystem::path root = argv[2];
    for (int top = 0; top < topFolders; ++top) {
        const std::filesystem::path folder = root / ("folder" + std::to_string(top));
        bool written = WriteFolder(folder, text);
        for (int below = 0; written && below < foldersBelowEach; ++below)
            written = WriteFolder(folder / ("sub" + std::to_string(below)), text);
        if (!written) {
            std::perror(argv[2]);
            return 1;
        }
    }
}
