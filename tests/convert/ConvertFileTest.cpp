/*
 * Pins down how ConvertFile, ConvertFileWithOutcome, LoadWorkFile and WorkBuffer behave on real
 * files in a temporary folder: which bytes each mode writes, when a file is left untouched, and
 * what the boolean verdict says. Most cases start from OldFile, which dates the file in the past
 * so that WasWritten can spot a rewrite from the modification time even within the same second.
 * Inputs come from helpers: Utf16 builds both byte orders, LinesWithCrAt builds files spanning
 * several WorkBuffer pieces with a CR placed on a piece boundary, and WithCrLf builds the expected
 * Windows form. Held reads back everything a WorkBuffer holds, which lets tests show that a failed
 * load keeps the previous contents and that a conversion leaves the buffer empty.
 */
#include "TempDir.h"
#include "convert/LineEndingConverter.h"
#include "platform/PlatformError.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

constexpr auto toWindows = ConversionMode::UnixToWindows;
constexpr auto toUnix = ConversionMode::WindowsToUnix;

// A file dated in the past, so that a rewrite shows in its time even within the same second.
std::string OldFile(const TempDir& dir, const std::string& content) {
    // The name is fixed, so a second call in the same folder overwrites the same file; each test
    // uses one call per folder.
    const std::string path = dir / "file.txt";
    WriteFile(path, content);
    // Both times are set to 1000000000 seconds, the value WasWritten compares against.
    const utimbuf past{1000000000, 1000000000};
    utime(path.c_str(), &past);
    return path;
}

// Every byte that `workBuffer` holds.
std::string Held(WorkBuffer& workBuffer) {
    std::string bytes;
    // The callback returns true each time, so every piece is appended in turn and the result is
    // the whole content.
    workBuffer.ReadPieces([&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

bool WasWritten(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    // Any write sets the modification time to the present, which differs from the past value. If
    // stat fails, the zeroed time also differs, so that case counts as written too.
    return status.st_mtime != 1000000000;
}

// `text` in UTF-16 with its byte-order mark, in the order `bigEndian` says.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    // The mark U+FEFF goes first. For example, u"a" gives the bytes FF FE 61 00 little-endian and
    // FE FF 00 61 big-endian.
    for (const char16_t unit : u"\uFEFF" + std::u16string(text)) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// `size` bytes of LF lines, with a CR in place of the byte at each of `at`.
std::string LinesWithCrAt(std::size_t size, std::initializer_list<std::size_t> at = {}) {
    std::string text;
    // Lines of 63 'a' plus an LF are 64 bytes each, and resize then cuts the last line short. A
    // size of 100 gives one full line and 36 bytes of the next, with no final LF.
    while (text.size() < size)
        text += std::string(63, 'a') + '\n';
    text.resize(size);
    // Each position must lie below size. The CR replaces a byte, so the length stays exactly size.
    for (const std::size_t position : at)
        text[position] = '\r';
    return text;
}

// `text` with each LF as CR LF.
std::string WithCrLf(std::string_view text) {
    std::string converted;
    // Reserved at twice the length, which is the most an input made only of LFs can grow to.
    converted.reserve(2 * text.size());
    for (const char byte : text) {
        if (byte == '\n')
            converted += '\r';
        converted += byte;
    }
    return converted;
}

TEST(ConvertFile, GivesTheOutcomesOfItsTable) {
    constexpr std::size_t piece = WorkBuffer::pieceSize;
    // This is pieceSize + 3 bytes of 'a', so the first line break in these cases lies past the
    // first piece.
    const std::string pastFirstPiece(piece + 3, 'a');
    const struct {
        const char* name;
        ConversionMode mode;
        std::string before;
        // Whether the modification time moved, that is, whether the file was rewritten.
        bool written;
        std::string after;
        // What ConvertFile returns, which is not the same as written. To Windows, an empty file or
        // one without an LF answers true yet stays unwritten; to Unix, an empty file answers
        // false. A CR anywhere makes the to-Windows pass answer false, even a CR at the last byte
        // or on a piece boundary. To Unix, "a\rb\r\r\n" becomes "ab\n".
        bool verdict;
    } cases[] = {
        {"to Windows, LF lines", toWindows, "a\nb\n", true, "a\r\nb\r\n", true},
        {"to Windows, empty: same bytes, not written", toWindows, "", false, "", true},
        {"to Windows, no line break: same bytes, not written", toWindows, "abc", false, "abc",
         true},
        {"to Windows, LF LF, last line open", toWindows, "\n\nx", true, "\r\n\r\nx", true},
        {"to Windows, already CR LF", toWindows, "a\r\nb\r\n", false, "a\r\nb\r\n", false},
        {"to Windows, mixed", toWindows, "a\nb\r\nc\n", false, "a\nb\r\nc\n", false},
        {"to Windows, CR as last byte", toWindows, "a\nb\r", false, "a\nb\r", false},
        {"to Unix, CR LF lines", toUnix, "a\r\nb\r\n", true, "a\nb\n", true},
        {"to Unix, lone CR and CR CR LF", toUnix, "a\rb\r\r\n", true, "ab\n", true},
        {"to Unix, no CR: same bytes, not written", toUnix, "a\nb", false, "a\nb", false},
        {"to Unix, empty: not written", toUnix, "", false, "", false},
        {"to Unix, first CR past the first piece", toUnix, pastFirstPiece + "\r\n", true,
         pastFirstPiece + "\n", true},
        {"to Windows, CR as the last byte of several pieces", toWindows,
         LinesWithCrAt(3 * piece, {3 * piece - 1}), false,
         LinesWithCrAt(3 * piece, {3 * piece - 1}), false},
        {"to Windows, CR as the last byte of the first piece", toWindows,
         LinesWithCrAt(2 * piece, {piece - 1}), false, LinesWithCrAt(2 * piece, {piece - 1}),
         false},
        {"to Windows, CR as the first byte of the second piece", toWindows,
         LinesWithCrAt(2 * piece, {piece}), false, LinesWithCrAt(2 * piece, {piece}), false},
        {"to Windows, first LF past the first piece", toWindows, pastFirstPiece + "\nb", true,
         pastFirstPiece + "\r\nb", true},
        {"to Windows, a file written from a thread of its own", toWindows,
         LinesWithCrAt(writtenBehindFrom), true, WithCrLf(LinesWithCrAt(writtenBehindFrom)), true},
        {"to Windows, CR as the last byte of a file written from a thread of its own", toWindows,
         LinesWithCrAt(writtenBehindFrom, {writtenBehindFrom - 1}), false,
         LinesWithCrAt(writtenBehindFrom, {writtenBehindFrom - 1}), false},
        {"to Unix, only CR the last byte of several pieces", toUnix,
         LinesWithCrAt(3 * piece, {3 * piece - 1}), true,
         LinesWithCrAt(3 * piece - 1), true},
        {"to Unix, CR LF split between two pieces", toUnix,
         std::string(piece - 1, 'a') + "\r\nb", true, std::string(piece - 1, 'a') + "\nb", true},
        {"UTF-8 with its mark: bytes, the mark stays", toWindows,
         "\xEF\xBB\xBF"
         "a\nb",
         true,
         "\xEF\xBB\xBF"
         "a\r\nb",
         true},
        {"binary", toUnix,
         std::string("\x7f"
                     "ELF\0\r\n\0\r",
                     9),
         true,
         std::string("\x7f"
                     "ELF\0\n\0",
                     7),
         true},
    };
    // Each case gets its own folder and buffer, so no earlier load is carried into it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = OldFile(dir, c.before);
        WorkBuffer workBuffer;
        EXPECT_EQ(ConvertFile(path, c.mode, workBuffer), c.verdict);
        EXPECT_EQ(ReadFile(path), c.after);
        EXPECT_EQ(WasWritten(path), c.written);
        // A size of zero after the call shows that the buffer released the file.
        EXPECT_EQ(workBuffer.Size(), 0u) << "the file must not be kept open";
    }
}

TEST(ConvertFile, FileThatWouldKeepItsBytesKeepsItsInodeAndTime) {
    const struct {
        const char* name;
        ConversionMode mode;
        std::string content;
        bool verdict;
    } cases[] = {
        {"to Unix, LF lines", toUnix, "a\nb\n", false},
        {"to Unix, larger than a piece", toUnix, std::string(3 * WorkBuffer::pieceSize, 'a'),
         false},
        {"to Windows, no line break", toWindows, "abc", true},
        {"to Windows, larger than a piece", toWindows, std::string(3 * WorkBuffer::pieceSize, 'a'),
         true},
        {"to Windows, CR past the first piece", toWindows,
         LinesWithCrAt(3 * WorkBuffer::pieceSize, {WorkBuffer::pieceSize + 5}), false},
    };
    // A file with two links is rewritten in place rather than replaced: neither may happen.
    for (const auto& c : cases) {
        // Each case runs once with a single link and once with a second hard link.
        for (const bool hardLinked : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (hardLinked ? ", hard-linked" : ""));
            TempDir dir;
            const std::string path = OldFile(dir, c.content);
            if (hardLinked) {
                // Creating "link" in the same folder raises the file's link count to two before
                // the first stat.
                ASSERT_EQ(link(path.c_str(), (dir / "link").c_str()), 0);
            }
            struct stat before {};
            ASSERT_EQ(stat(path.c_str(), &before), 0);
            WorkBuffer workBuffer;
            EXPECT_EQ(ConvertFile(path, c.mode, workBuffer), c.verdict);
            struct stat after {};
            ASSERT_EQ(stat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            // The change time is compared to the nanosecond, because any write or metadata change
            // moves it and the program cannot set it back. This catches a rewrite even if the
            // modification time had been restored.
            EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
            EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
            EXPECT_EQ(ReadFile(path), c.content);
        }
    }
}

TEST(ConvertFile, Utf16IsConvertedByUnitsInBothOrders) {
    // U+4E0D and U+010D hold the byte 0x0D, U+0A0D and U+0D0A both bytes: none is a line break.
    const std::u16string unix = u"\u4E0D\u010D\n\u0A0D\u0D0A\n\nend";
    const std::u16string windows = u"\u4E0D\u010D\r\n\u0A0D\u0D0A\r\n\r\nend";
    // Each direction is converted twice in a row. The second call must answer false and leave the
    // bytes as the first call wrote them.
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        TempDir dir;
        const std::string path = dir / "a.txt";
        WriteFile(path, Utf16(unix, bigEndian));
        WorkBuffer workBuffer;
        EXPECT_TRUE(ConvertFile(path, toWindows, workBuffer));
        EXPECT_EQ(ReadFile(path), Utf16(windows, bigEndian));
        EXPECT_FALSE(ConvertFile(path, toWindows, workBuffer)) << "it holds the unit CR now";
        EXPECT_EQ(ReadFile(path), Utf16(windows, bigEndian));
        EXPECT_TRUE(ConvertFile(path, toUnix, workBuffer));
        EXPECT_EQ(ReadFile(path), Utf16(unix, bigEndian));
        EXPECT_FALSE(ConvertFile(path, toUnix, workBuffer));
        EXPECT_EQ(ReadFile(path), Utf16(unix, bigEndian));
    }
}

TEST(ConvertFile, Utf16WholeUnitCrLeavesTheFileAloneToWindows) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        TempDir dir;
        // The lone CR unit between "b" and "c" makes the to-Windows pass leave the whole file
        // alone, just as a lone CR byte does in a byte file.
        const std::string content = Utf16(u"a\nb\rc\n", bigEndian);
        const std::string path = OldFile(dir, content);
        WorkBuffer workBuffer;
        EXPECT_FALSE(ConvertFile(path, toWindows, workBuffer));
        EXPECT_FALSE(WasWritten(path));
    }
}

TEST(ConvertFile, FormsThatCannotBeConvertedAreLeftAlone) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"UTF-32 little-endian", "\xFF\xFE\0\0\r\0\0\0\n\0\0\0"s},
        {"UTF-32 big-endian", "\0\0\xFE\xFF\0\0\0\r\0\0\0\n"s},
        {"UTF-16 of odd length", "\xFF\xFE"
                                 "a\0\r\0\n\0\n"s},
    };
    // Every form is tried in both modes, and none may be changed or rewritten.
    for (const auto& c : cases)
        for (const ConversionMode mode : {toWindows, toUnix}) {
            SCOPED_TRACE(c.name);
            TempDir dir;
            const std::string path = OldFile(dir, c.content);
            WorkBuffer workBuffer;
            EXPECT_FALSE(ConvertFile(path, mode, workBuffer));
            EXPECT_EQ(ReadFile(path), c.content);
            EXPECT_FALSE(WasWritten(path));
        }
}

TEST(ConvertFile, BinaryFilesAreSkippedOnlyWhenAsked) {
    using namespace std::string_literals;
    // The PNG signature holds CR LF, a lone LF and NULs in the length of its first chunk.
    const std::string png = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s;
    const struct {
        const char* name;
        std::string content;
        ConversionMode mode;
        bool binary;
        std::string converted;
    } cases[] = {
        {"PNG-like to Unix", png, toUnix, true, "\x89PNG\n\x1A\n\0\0\0IHDR"s},
        {"NUL at the last byte tested", std::string(7999, 'a') + "\0\r\n"s, toUnix, true,
         std::string(7999, 'a') + "\0\n"s},
        {"NUL past the bytes tested", std::string(8000, 'a') + "\0\r\n"s, toUnix, false,
         std::string(8000, 'a') + "\0\n"s},
        {"UTF-16 holds NULs and is text", Utf16(u"a\n", false), toWindows, false,
         Utf16(u"a\r\n", false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = OldFile(dir, c.content);
        WorkBuffer workBuffer;
        // With skipBinary set, the PNG-like file and the one with a NUL at index 7999 are left as
        // they are. A NUL at index 8000, just past the bytes examined, and a UTF-16 file full of
        // NULs are converted.
        const ConvertOutcome skipping =
            ConvertFileWithOutcome(path, c.mode, workBuffer, ConvertOptions{.skipBinary = true});
        EXPECT_EQ(skipping, c.binary ? ConvertOutcome::SkippedBinary : ConvertOutcome::Modified);
        EXPECT_EQ(ReadFile(path), c.binary ? c.content : c.converted);
        // The content is restored first, so the call with default options starts from the same
        // bytes and must convert binary content too.
        WriteFile(path, c.content);
        EXPECT_TRUE(ConvertFile(path, c.mode, workBuffer)) << "by default bytes are bytes";
        EXPECT_EQ(ReadFile(path), c.converted);
    }
}

TEST(ConvertFile, TwiceInARow) {
    TempDir dir;
    const std::string path = dir / "a.txt";
    WorkBuffer workBuffer;
    WriteFile(path, "a\nb\n");
    EXPECT_TRUE(ConvertFile(path, toWindows, workBuffer));
    EXPECT_FALSE(ConvertFile(path, toWindows, workBuffer));
    EXPECT_EQ(ReadFile(path), "a\r\nb\r\n") << "a second conversion must never double a CR";
    EXPECT_TRUE(ConvertFile(path, toUnix, workBuffer));
    EXPECT_FALSE(ConvertFile(path, toUnix, workBuffer));
    EXPECT_EQ(ReadFile(path), "a\nb\n");
}

TEST(ConvertFile, AnswersFalseForWhatIsNoFile) {
    TempDir dir;
    MakeDirs(dir / "folder.txt");
    WorkBuffer workBuffer;
    WriteFile(dir / "kept.txt", "kept\n");
    // The buffer is loaded first, so each failed call below can be seen to keep that content
    // rather than load something else.
    ASSERT_TRUE(LoadWorkFile(dir / "kept.txt", workBuffer));
    // An empty path, a missing file, and a folder whose name ends in ".txt" are each tried in both
    // modes.
    for (const std::string& path : {std::string(), dir / "missing.txt", dir / "folder.txt"})
        for (const ConversionMode mode : {toWindows, toUnix}) {
            SCOPED_TRACE(path);
            EXPECT_FALSE(ConvertFile(path, mode, workBuffer));
            EXPECT_EQ(Held(workBuffer), "kept\n") << "nothing may be loaded";
        }
}

TEST(ConvertFile, FileOfAnyTimeIsConverted) {
    // Zero, a time in the past, and 5000000000, which is larger than a 32-bit count of seconds can
    // hold.
    for (const std::time_t time :
         {std::time_t{0}, std::time_t{300000000}, std::time_t{5000000000}}) {
        SCOPED_TRACE(time);
        TempDir dir;
        const std::string path = dir / "a.txt";
        WriteFile(path, "a\n");
        const utimbuf times{time, time};
        ASSERT_EQ(utime(path.c_str(), &times), 0);
        WorkBuffer workBuffer;
        EXPECT_TRUE(ConvertFile(path, toWindows, workBuffer));
        EXPECT_EQ(ReadFile(path), "a\r\n");
    }
}

TEST(ConvertFile, ReadOnlyFileIsRefusedWheneverThePassIsNotStopped) {
    const struct {
        const char* name;
        ConversionMode mode;
        std::string content;
        bool refused;
    } cases[] = {
        {"to Unix with CR", toUnix, "a\r\n", true},
        {"to Unix without CR: would stay the same", toUnix, "a\n", false},
        {"to Windows without CR", toWindows, "a\n", true},
        {"to Windows without LF: would stay the same", toWindows, "a", false},
        {"to Windows with CR: left alone", toWindows, "a\r\n", false},
        {"to Windows, larger than a piece, without CR", toWindows,
         LinesWithCrAt(3 * WorkBuffer::pieceSize), true},
        {"to Windows, larger than a piece, CR past the first: left alone", toWindows,
         LinesWithCrAt(3 * WorkBuffer::pieceSize, {2 * WorkBuffer::pieceSize}), false},
        {"to Windows, larger than a piece, without LF: would stay the same", toWindows,
         std::string(3 * WorkBuffer::pieceSize, 'a'), false},
    };
    // The refused cases are those whose conversion would write. A file that would keep its bytes,
    // or that holds a CR on the way to Windows, returns without an error. This holds even at three
    // pieces with the CR past the first piece.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = OldFile(dir, c.content);
        chmod(path.c_str(), 0444);
        WorkBuffer workBuffer;
        if (c.refused) {
            try {
                ConvertFile(path, c.mode, workBuffer);
                ADD_FAILURE() << "no error";
            } catch (const EFCreateError& error) {
                // The message pins down both the wording and the full path.
                EXPECT_EQ(error.what(), "Cannot create file " + path);
            }
        } else {
            EXPECT_NO_THROW(ConvertFile(path, c.mode, workBuffer));
        }
        EXPECT_EQ(ReadFile(path), c.content);
        // Whether refused or not, the file keeps both its bytes and its time.
        EXPECT_FALSE(WasWritten(path));
    }
}

TEST(LoadWorkFile, ReplacesWhatTheBufferHeldWithTheWholeFile) {
    TempDir dir;
    // 5 << 20 is 5242880 bytes, with a CR at index 12345 so the content is not uniform.
    std::string large(5 << 20, 'x');
    large[12345] = '\r';
    WriteFile(dir / "large", large);
    WriteFile(dir / "small", "ab");
    WorkBuffer workBuffer;
    ASSERT_TRUE(LoadWorkFile(dir / "large", workBuffer));
    EXPECT_EQ(Held(workBuffer), large);
    ASSERT_TRUE(LoadWorkFile(dir / "small", workBuffer));
    EXPECT_EQ(Held(workBuffer), "ab");
    // A missing file answers false and keeps the previous content "ab".
    EXPECT_FALSE(LoadWorkFile(dir / "gone", workBuffer));
    EXPECT_EQ(Held(workBuffer), "ab");
}

TEST(WorkBuffer, FileThatShrankSinceItWasLoadedIsAReadError) {
    TempDir dir;
    WriteFile(dir / "a.txt", std::string(1 << 20, 'a'));
    WorkBuffer workBuffer;
    ASSERT_TRUE(LoadWorkFile(dir / "a.txt", workBuffer));
    // The file shrinks from 1048576 bytes to 1000 after loading. Both reading back and taking a
    // copy then throw EReadError, so the buffer reads the file itself rather than a copy taken at
    // load.
    ASSERT_EQ(truncate((dir / "a.txt").c_str(), 1000), 0);
    EXPECT_THROW(Held(workBuffer), EReadError);
    EXPECT_THROW(workBuffer.KeepPrivateCopy(), EReadError);
}

TEST(WorkBuffer, PrivateCopyStaysWhenTheFileChanges) {
    TempDir dir;
    const std::string content(3 << 20, 'a');
    WriteFile(dir / "a.txt", content);
    WorkBuffer workBuffer;
    ASSERT_TRUE(LoadWorkFile(dir / "a.txt", workBuffer));
    // KeepPrivateCopy returns the contents. After the file is rewritten with 'b', Held still gives
    // the 'a' bytes, so later reads come from that copy.
    EXPECT_EQ(workBuffer.KeepPrivateCopy(), content);
    WriteFile(dir / "a.txt", std::string(3 << 20, 'b'));
    EXPECT_EQ(Held(workBuffer), content);
}

} // namespace
