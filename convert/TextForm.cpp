/*
 * Tells a file's text form from its leading byte-order mark and size, flags binary content by a
 * NUL near its start, and searches bytes for a CR or LF in a form's units.
 */
#include "convert/TextForm.h"

#include <cstring>

namespace {

bool StartsWith(std::string_view start, std::string_view mark) {
    return start.substr(0, mark.size()) == mark;
}

} // namespace

TextForm TextFormOf(std::string_view start, std::uint64_t size) {
    using namespace std::string_view_literals;
    // FF FE also begins the UTF-32 mark, so that one is told first.
    if (StartsWith(start, "\xFF\xFE\0\0"sv) || StartsWith(start, "\0\0\xFE\xFF"sv))
        return TextForm::Unconvertible;
    const bool little = StartsWith(start, "\xFF\xFE"sv);
    if (!little && !StartsWith(start, "\xFE\xFF"sv))
        return TextForm::Bytes;
    // A size of 0, as FilterStream passes before the length is known, is even, so this check never
    // rejects there.
    if (size % 2 != 0)
        return TextForm::Unconvertible;
    return little ? TextForm::Utf16LittleEndian : TextForm::Utf16BigEndian;
}

bool LooksBinary(std::string_view start) {
    // A shorter start is tested whole; an empty one never looks binary.
    const std::string_view tested = start.substr(0, binaryTestSize);
    return !tested.empty() && std::memchr(tested.data(), '\0', tested.size()) != nullptr;
}

bool HoldsUnit(std::string_view bytes, TextForm form, char value) {
    if (form == TextForm::Bytes)
        return !bytes.empty() && std::memchr(bytes.data(), value, bytes.size()) != nullptr;
    const std::size_t valueAt = form == TextForm::Utf16BigEndian ? 1 : 0;
    // The bound stops before a trailing odd byte: 5 bytes test the units at 0 and 2 only.
    for (std::size_t unit = 0; unit + 1 < bytes.size(); unit += 2)
        if (bytes[unit + valueAt] == value && bytes[unit + 1 - valueAt] == '\0')
            return true;
    return false;
}
