#pragma once

#include <cstdint>
#include <string>

/// Reproducible benchmark content: the same seed always gives the same bytes.
class BenchText {
public:
    enum class Kind { LfText, CrLfText, RandomBytes };

    explicit BenchText(Kind kind) : kind(kind) {}

    /// Appends the next bytes to `out` until it holds at least `size` bytes. Text comes as lines
    /// of 0 to 120 printable bytes, each ended by LF or CR LF.
    void Fill(std::string& out, std::size_t size) {
        while (out.size() < size) {
            if (kind == Kind::RandomBytes) {
                const std::uint64_t word = Next();
                out.append(reinterpret_cast<const char*>(&word), sizeof word);
                continue;
            }
            const std::uint64_t length = Next() % 121;
            for (std::uint64_t i = 0; i < length; ++i)
                out += static_cast<char>(' ' + Next() % 95);
            if (kind == Kind::CrLfText)
                out += '\r';
            out += '\n';
        }
    }

private:
    // xorshift64*: fast, and fixed across compilers and standard libraries.
    std::uint64_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ull;
    }

    Kind kind;
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
};
