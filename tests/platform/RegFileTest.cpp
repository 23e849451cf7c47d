/*
 * Checks ParseRegFile and FormatRegFile, which read and write one registry root as REGEDIT4 text:
 * a header line, [key] lines naming full paths below the root, and name=value lines in quoted,
 * dword or hex forms. Parsing accepts hand edits but reports damage with the file name and line;
 * formatting writes every key in one fixed form, so its own output reads back byte for byte.
 * IsStorableKeyName and IsStorableValueName tell which names a line can hold.
 */
#include "platform/RegFile.h"

#include "platform/PlatformError.h"

#include <gtest/gtest.h>

namespace {

// The root every key line must begin with, and the file name that damage messages quote.
constexpr const char* Root = "HKEY_CURRENT_USER";
const std::string FileName = "/cfg/HKEY_CURRENT_USER.reg";

RegKey Parse(const std::string& text) {
    return ParseRegFile(text, Root, FileName);
}

// Written as FormatRegFile writes it, so it must come back byte for byte.
const std::string EveryValueType = R"(REGEDIT4

[HKEY_CURRENT_USER]
"OnTheRoot"="x"

[HKEY_CURRENT_USER\Empty]

[HKEY_CURRENT_USER\Software]

[HKEY_CURRENT_USER\Software\Types]
@="default"
"Text"="say \"hi\" in C:\\dir\\"
"Empty"=""
"Word"=dword:0a0b0c0d
"Bytes"=hex:00,01,fe,ff
"NoBytes"=hex:
"Expand"=hex(2):25,48,4f,4d,45,25,00
"Multi"=hex(7):61,00,62,00,00
"Quad"=hex(b):01,00,00,00,00,00,00,00
"None"=hex(0):
"TextWithBreak"=hex(1):61,0d,0a,62,00
"TextWithoutZero"=hex(1):61,62
"ShortWord"=hex(4):01,02
"Odd"=hex(ffff0001):2a
"Long"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\
  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\
  2f,30,31

[HKEY_CURRENT_USER\Software\Types\Sub]
"Über"="größe"

)";

// The text covers each value form: escaped quotes and backslashes, dword as eight hex digits,
// hex(n) with a type number, a type number outside the known ones, hex lists broken with a
// backslash and a two-space indent once a line grows long, and non-ASCII names kept as bytes.
TEST(RegFile, EveryValueTypeIsWrittenBackByteForByte) {
    EXPECT_EQ(FormatRegFile(Parse(EveryValueType), Root), EveryValueType);
}

TEST(RegFile, ValuesAreReadAsTypedBytes) {
    RegKey root = Parse(EveryValueType);
    // Find and FindValue ignore case in key and value names; the empty value name is the default
    // value, written as @.
    const RegKey* types = root.Find({"software", "TYPES"});
    ASSERT_NE(types, nullptr);
    // String data is stored with its closing NUL, and dword:0a0b0c0d as the four bytes 0d 0c 0b
    // 0a, lowest first.
    const struct {
        const char* name;
        std::uint32_t type;
        std::string data;
    } cases[] = {
        {"", RegType::String, std::string("default\0", 8)},
        {"text", RegType::String, std::string("say \"hi\" in C:\\dir\\\0", 20)},
        {"Empty", RegType::String, std::string("\0", 1)},
        {"Word", RegType::DWord, "\x0d\x0c\x0b\x0a"},
        {"Expand", RegType::ExpandString, std::string("%HOME%\0", 7)},
        {"NoBytes", RegType::Binary, ""},
        {"Odd", 0xffff0001u, "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RegValue* value = types->FindValue(c.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->Type, c.type);
        EXPECT_EQ(value->Data, c.data);
    }
    // Long lists 0x00 through 0x31 over three lines, which is 50 bytes.
    EXPECT_EQ(types->FindValue("Long")->Data.size(), 50u);
}

TEST(RegFile, AcceptsWhatAHandEditedFileMayHold) {
    const std::string edited = "\r\n; kept by hand\r\nREGEDIT4\r\n"
                               "[hkey_current_user\\b\\deep]\r\n"
                               "  \"v\" = dword:1\r\n"
                               "[HKEY_CURRENT_USER\\A]\r\n"
                               "\"bin\"=hex:01, 02,\\\r\n"
                               "\t03\r\n"
                               "\"v\"=\"first\"\r\n"
                               "\"V\"=\"second\"   \r\n"
                               "[HKEY_CURRENT_USER\\a]\r\n"
                               "@=\"\"\r\n";
    // CRLF endings, blank and comment lines before the header, a lower-case root, blanks around =
    // and in hex lists, and trailing blanks are accepted. Keys that differ only in case merge
    // under the first spelling, A, and so do values, the later v winning. The parent b, never
    // written, is made, dword:1 is padded to eight digits, and keys come out in a fixed order
    // rather than as read.
    EXPECT_EQ(FormatRegFile(Parse(edited), Root), "REGEDIT4\n\n"
                                                  "[HKEY_CURRENT_USER\\A]\n"
                                                  "\"bin\"=hex:01,02,03\n"
                                                  "\"v\"=\"second\"\n"
                                                  "@=\"\"\n\n"
                                                  "[HKEY_CURRENT_USER\\b]\n\n"
                                                  "[HKEY_CURRENT_USER\\b\\deep]\n"
                                                  "\"v\"=dword:00000001\n\n");
}

TEST(RegFile, AnEmptyFileIsAnEmptyHive) {
    // A file of nothing or only blank lines is an empty root; formatting one gives the header and
    // a blank line.
    EXPECT_EQ(Parse(""), RegKey());
    EXPECT_EQ(Parse("\n  \n"), RegKey());
    EXPECT_EQ(FormatRegFile(RegKey(), Root), "REGEDIT4\n\n");
}

TEST(RegFile, DamageIsReportedWithTheFileAndTheLine) {
    // Each text is damaged at the given line: no or wrong header, a value before any key, an
    // unclosed bracket, another root or a longer root name, a deleting [- key, an empty path part,
    // unquoted or unclosed names and data, an unknown escape, trailing text, a deletion value, a
    // dword over eight digits, bad or three-digit hex bytes, a trailing comma, a bad type or
    // missing colon. A continuation that runs past the end is reported at the line where the value
    // began; bad bytes on a continuation line name that line.
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"[HKEY_CURRENT_USER\\a]\n", 1},
        {"REGEDIT5\n", 1},
        {"REGEDIT4\n\"a\"=\"b\"\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a\n", 2},
        {"REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\a]\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USERS\\a]\n", 2},
        {"REGEDIT4\n[-HKEY_CURRENT_USER\\a]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a\\\\b]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\nname=\"b\"\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"\"b\"\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a=\"b\"\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=\"b\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=\"C:\\dir\"\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=\"b\" x\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=-\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=dword:123456789\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=dword:xyz\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=hex:1,2g\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=hex:100\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=hex:01,\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=hex(z):01\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=hex(2)01\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=hex:01,\\\n  02,\\\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"a\"=hex:01,\\\n  zz\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Parse(c.text);
            ADD_FAILURE() << "no error";
        } catch (const ERegistryException& error) {
            EXPECT_TRUE(std::string(error.what())
                            .starts_with("Damaged registry file " + FileName + ", line " +
                                         std::to_string(c.line) + ": "))
                << error.what();
        }
    }
}

TEST(RegFile, AKeyDeeperThanTheRegistryAllowsIsDamage) {
    std::string path = Root;
    for (std::size_t level = 0; level < MaxKeyDepth; ++level)
        path += "\\k";
    // substr(9) skips the 9 bytes of the header line, so the rest must end the formatted text
    // unchanged.
    const std::string deepest = "REGEDIT4\n\n[" + path + "]\n\n";
    const std::string written = FormatRegFile(Parse(deepest), Root);
    EXPECT_TRUE(written.ends_with(deepest.substr(9))) << "the deepest key is written back";
    // One level more than MaxKeyDepth is damage.
    EXPECT_THROW(Parse("REGEDIT4\n[" + path + "\\k]\n"), ERegistryException);
}

// A damaged line may be megabytes long; the message must stay one that a window can show.
TEST(RegFile, DamageMessagesQuoteTheFileShort) {
    const std::string longName(100000, 'x');
    const std::string texts[] = {
        "REGEDIT4\n[" + longName + "]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\a\\\\" + longName + "]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER]\n@=hex:" + longName + "\n",
    };
    for (const auto& text : texts) {
        try {
            Parse(text);
            ADD_FAILURE() << "no error";
        } catch (const ERegistryException& error) {
            // Each message stays under 200 bytes, though each damaged line holds 100000 bytes.
            EXPECT_LT(std::string(error.what()).size(), 200u) << error.what();
        }
    }
}

TEST(RegFile, NamesThatNoLineCanHoldAreNotStorable) {
    // Key names may hold blanks and ] but not a backslash, which separates path parts, nor a
    // newline, nor be empty; value names may hold a backslash or quote, which are escaped, but not
    // CR or NUL.
    EXPECT_TRUE(IsStorableKeyName(" .htm"));
    EXPECT_TRUE(IsStorableKeyName("a]b"));
    EXPECT_FALSE(IsStorableKeyName(""));
    EXPECT_FALSE(IsStorableKeyName("a\\b"));
    EXPECT_FALSE(IsStorableKeyName("a\nb"));
    EXPECT_TRUE(IsStorableValueName(""));
    EXPECT_TRUE(IsStorableValueName("a\\b\""));
    EXPECT_FALSE(IsStorableValueName("a\rb"));
    EXPECT_FALSE(IsStorableValueName(std::string("a\0b", 3)));
}

} // namespace
