/*
 * Generates the stress tree and checks it. Each file gets its own generator seeded from the
 * shape's seed and the file's index, so the tree is the same for the same seed. Only hashes of
 * each file's LF and CRLF forms are kept. Look hashes every file again, sorts each one as
 * converted, unconverted or a fault, and accepts extra entries only when they carry the temporary
 * name TemporaryNameFor derives from a matched file's current identity.
 */
#include "StressTree.h"

#include "platform/FileRewriter.h"
#include "platform/FileStatus_posix.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string_view>
#include <sys/stat.h>

namespace {

// Each line takes one 64-bit draw for its length, from 0 to 99 letters, and for its letters. The
// last line may run past `size`, which is why 128 extra bytes are reserved. A size of 0 gives "".
std::string UnixText(std::mt19937_64& random, std::size_t size) {
    std::string text;
    text.reserve(size + 128);
    while (text.size() < size) {
        const std::uint64_t bits = random();
        const std::size_t length = bits % 100;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>('a' + (bits >> (i % 50)) % 26);
        text += '\n';
    }
    return text;
}

// Puts "\r" before each "\n". The input has no "\r" of its own, so the result is at most twice as
// long.
std::string WindowsText(const std::string& unixText) {
    std::string text;
    text.reserve(unixText.size() * 2);
    for (const char c : unixText) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return text;
}

// Files are compared by these hashes, so each file keeps only two numbers rather than two
// contents.
std::size_t HashOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Index 99, 199 and so on may reach largestFile; index 9, 19 and so on stays under 256 KiB; all
// other files stay under 4 KiB.
std::size_t SizeFor(std::size_t index, std::mt19937_64& random, std::size_t largestFile) {
    if (index % 100 == 99)
        return random() % (largestFile + 1);
    if (index % 10 == 9)
        return random() % (256 << 10);
    return random() % (4 << 10);
}

} // namespace

StressTree::StressTree(std::filesystem::path rootFolder, const Shape& shape)
    : root(std::move(rootFolder)) {
    std::filesystem::create_directory(root);
    for (std::size_t index = 0; index < shape.fileCount; ++index) {
        std::mt19937_64 random(shape.seed * 1000003 + index);
        // Three levels of folders, ten wide, with files at every level.
        std::filesystem::path folder = root;
        // The depth is index % 4, and the folder digits come from index / 4. Example: index 23
        // gives depth 3 and rest 5, so the path is root/d5/d0/d0.
        for (std::size_t level = index % 4, rest = index / 4; level > 0; --level, rest /= 10)
            folder /= "d" + std::to_string(rest % 10);
        std::filesystem::create_directories(folder);
        // Every eighth file, those with index % 8 == 7, gets .dat, which the runs' "*.txt" pattern
        // does not match.
        const bool matched = index % 8 != 7;
        File file{folder / ("f" + std::to_string(index) + (matched ? ".txt" : ".dat")), matched, 0,
                  0};
        const std::string text = UnixText(random, SizeFor(index, random, shape.largestFile));
        std::ofstream(file.path, std::ios::binary) << text;
        file.unixHash = HashOf(text);
        file.windowsHash = HashOf(WindowsText(text));
        totalBytes += text.size();
        files.push_back(std::move(file));
    }
}

StressTree::Check StressTree::Look(bool toWindows) const {
    Check check;
    std::set<std::filesystem::path> expected;
    for (const File& file : files) {
        expected.insert(file.path);
        const std::size_t hash = HashOf(ReadAll(file.path));
        // When converting to Windows, the old content is the LF form; in the other direction, it
        // is the CRLF form.
        const std::size_t oldHash = toWindows ? file.unixHash : file.windowsHash;
        const std::size_t newHash = toWindows ? file.windowsHash : file.unixHash;
        // Unmatched files must hold their original LF text in both directions.
        if (!file.matched) {
            if (hash != file.unixHash)
                check.faults.push_back(file.path.string() + ": changed, though not matched");
        } else if (hash == newHash) {
            ++check.converted;
        } else if (hash == oldHash) {
            ++check.unconverted;
        } else {
            check.faults.push_back(file.path.string() + ": neither the old nor the new content");
        }
    }
    // Everything else in the tree must be a new content that a kill left under its temporary
    // name, beside the file it was meant for (which holds its old or its new content: to Unix, a
    // converted file is rewritten again).
    std::set<std::filesystem::path> temporaries;
    // A temporary name depends on the current identity of the file it is meant for, so it is
    // worked out from a fresh stat of each matched file that exists.
    for (const File& file : files) {
        struct stat status {};
        if (file.matched && stat(file.path.c_str(), &status) == 0)
            temporaries.insert(file.path.parent_path() /
                               TemporaryNameFor(file.path.filename(), IdentityOf(status)));
    }
    // Any non-directory entry that is neither a tree file nor one of those names is reported.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_directory() || expected.count(entry.path()))
            continue;
        if (temporaries.count(entry.path()))
            ++check.leftovers;
        else
            check.faults.push_back(entry.path().string() + ": left behind");
    }
    return check;
}
