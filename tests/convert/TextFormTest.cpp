/*
 * Checks text-classification helpers with named cases. TextFormOf picks a form from a leading byte
 * order mark and the total size. LooksBinary looks for a NUL only in the first 8000 bytes.
 * HoldsUnit matches a character only as a whole unit of the form. SCOPED_TRACE names each failing
 * row.
 */
#include "convert/TextForm.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::string_literals;

// The size is given apart from the start so that parity is judged on the full length. A UTF-16
// mark with an odd size, such as 3 or 1001, gives Unconvertible, while a UTF-8 mark still gives
// Bytes.
TEST(TextFormOf, TellsTheFormFromTheByteOrderMarkAndTheSize) {
    const struct {
        const char* name;
        std::string start;
        std::uint64_t size;
        TextForm form;
    } cases[] = {
        {"empty", "", 0, TextForm::Bytes},
        {"plain text", "ab\n", 3, TextForm::Bytes},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "a\n"s,
         5, TextForm::Bytes},
        {"UTF-16 little-endian",
         "\xFF\xFE"
         "a\0"s,
         4, TextForm::Utf16LittleEndian},
        {"UTF-16 big-endian", "\xFE\xFF\0a"s, 4, TextForm::Utf16BigEndian},
        {"the mark alone", "\xFF\xFE", 2, TextForm::Utf16LittleEndian},
        {"UTF-16 of odd length",
         "\xFF\xFE"
         "a"s,
         3, TextForm::Unconvertible},
        {"odd length told by the size, not the start", "\xFE\xFF\0a"s, 1001,
         TextForm::Unconvertible},
        {"UTF-32 little-endian", "\xFF\xFE\0\0a\0\0\0"s, 8, TextForm::Unconvertible},
        {"UTF-32 big-endian", "\0\0\xFE\xFF\0\0\0a"s, 8, TextForm::Unconvertible},
        {"half a mark",
         "\xFF"
         "a"s,
         2, TextForm::Bytes},
        {"a mark later on", "a\xFF\xFE"s, 3, TextForm::Bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextFormOf(c.start, c.size), c.form);
    }
}

TEST(LooksBinary, FindsANulInTheFirst8000Bytes) {
    EXPECT_FALSE(LooksBinary(""));
    EXPECT_FALSE(LooksBinary("text\r\n\x1A\x7F\xFF"));
    EXPECT_TRUE(LooksBinary("\x89PNG\r\n\x1A\n\0\0\0\r"s));
    EXPECT_TRUE(LooksBinary(std::string(7999, 'a') + '\0'));
    // The same NUL one byte later, at index 8000, falls outside the window and is not seen.
    EXPECT_FALSE(LooksBinary(std::string(8000, 'a') + '\0'));
}

// A 13 byte counts only as a whole unit in the form's byte order: "\r\x4E" read little-endian is
// U+4E0D, not a CR.
TEST(HoldsUnit, FindsOnlyWholeUnits) {
    const struct {
        const char* name;
        std::string bytes;
        TextForm form;
        bool holdsCr;
    } cases[] = {
        {"byte", "a\r", TextForm::Bytes, true},
        {"little-endian CR", "a\0\r\0"s, TextForm::Utf16LittleEndian, true},
        {"little-endian U+0D00", "a\0\0\r"s, TextForm::Utf16LittleEndian, false},
        {"little-endian U+4E0D", "\r\x4E"s, TextForm::Utf16LittleEndian, false},
        {"CR across two units", "\0\r\0a"s, TextForm::Utf16LittleEndian, false},
        {"big-endian CR", "\0a\0\r"s, TextForm::Utf16BigEndian, true},
        {"big-endian U+0D00", "\r\0"s, TextForm::Utf16BigEndian, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HoldsUnit(c.bytes, c.form, '\r'), c.holdsCr);
    }
}

} // namespace
