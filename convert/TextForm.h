#pragma once

#include <cstdint>
#include <string_view>

/// How a file stores its text, which decides what a CR and an LF are in it.
enum class TextForm {
    /// Bytes: CR is the byte 13 and LF the byte 10, wherever they stand (UTF-8 with or without a
    /// byte-order mark, any 8-bit code page, or a file that is no text at all).
    Bytes,
    /// UTF-16 after the byte-order mark FF FE: CR and LF are the units 0x000D and 0x000A, low byte
    /// first.
    Utf16LittleEndian,
    /// UTF-16 after the byte-order mark FE FF: the same units, high byte first.
    Utf16BigEndian,
    /// A form whose line breaks cannot be acted on without damage: UTF-32 with its byte-order mark
    /// (FF FE 00 00 or 00 00 FE FF), whose units no byte or 16-bit rule fits, and UTF-16 of odd
    /// length, which is damaged or no UTF-16 at all. Such a file is left alone.
    Unconvertible,
};

/// The form of a file of `size` bytes whose first bytes are `start` (at least its first four, or
/// the whole file when shorter).
TextForm TextFormOf(std::string_view start, std::uint64_t size);

/// The bytes of a file's start that LooksBinary looks at.
inline constexpr std::size_t binaryTestSize = 8000;

/// True when the first `binaryTestSize` bytes of `start` hold a NUL byte, which text in bytes never
/// holds (the test git makes). UTF-16 text holds NULs too: its form is told by TextFormOf first.
bool LooksBinary(std::string_view start);

/// True when `bytes`, read in the units of `form` (not Unconvertible) from their start, hold the
/// unit `value`: the byte `value` in Bytes, the unit 0x00`value` in UTF-16.
bool HoldsUnit(std::string_view bytes, TextForm form, char value);
