#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// A generated tree of text files for runs that get killed: each file's content is known before
/// and after a conversion, so after any kill every file can be checked to hold exactly the one or
/// the other. The matched files (*.txt) start with LF line ends; the others (*.dat) hold the same
/// kind of text and must never change.
class StressTree {
public:
    /// The shape of the tree: `fileCount` files spread over a few levels of folders, most of them
    /// small, one in ten up to 256 KiB, one in a hundred up to `largestFile` bytes.
    struct Shape {
        std::size_t fileCount;
        std::size_t largestFile;
        std::uint64_t seed;
    };

    /// Writes the tree under `root`, which must not exist yet.
    StressTree(std::filesystem::path root, const Shape& shape);

    const std::filesystem::path& Root() const { return root; }
    std::uint64_t TotalBytes() const { return totalBytes; }

    /// What a look over the tree found.
    struct Check {
        /// Converted files (their new content), and files still holding their old content.
        std::size_t converted = 0;
        std::size_t unconverted = 0;
        /// New contents that a kill left under their temporary names beside their files.
        std::size_t leftovers = 0;
        /// What is wrong, one line each; empty when nothing is.
        std::vector<std::string> faults;
    };

    /// Looks at every file against what it may hold when the matched files are being converted
    /// to Windows line ends (`toWindows`) or back.
    Check Look(bool toWindows) const;

private:
    struct File {
        std::filesystem::path path;
        bool matched;
        std::size_t unixHash;
        std::size_t windowsHash;
    };

    std::filesystem::path root;
    std::vector<File> files;
    std::uint64_t totalBytes = 0;
};
