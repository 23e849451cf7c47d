#include "TempDir.h"
#include "convert/LineEndingConverter.h"
#include "platform/PlatformError.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

constexpr auto toWindows = ConversionMode::UnixToWindows;
constexpr auto toUnix = ConversionMode::WindowsToUnix;

// A file dated in the past, so that a rewrite shows in its time even within the same second.
std::string OldFile(const TempDir& dir, const std::string& content) {
    const std::string path = dir / "file.txt";
    WriteFile(path, content);
    const utimbuf past{1000000000, 1000000000};
    utime(path.c_str(), &past);
    return path;
}

bool WasWritten(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mtime != 1000000000;
}

TEST(ConvertFile, GivesTheOutcomesOfItsTable) {
    const struct {
        const char* name;
        ConversionMode mode;
        std::string before;
        bool written;
        std::string after;
        bool verdict;
    } cases[] = {
        {"to Windows, LF lines", toWindows, "a\nb\n", true, "a\r\nb\r\n", true},
        {"to Windows, empty", toWindows, "", true, "", true},
        {"to Windows, no line break", toWindows, "abc", true, "abc", true},
        {"to Windows, LF LF, last line open", toWindows, "\n\nx", true, "\r\n\r\nx", true},
        {"to Windows, already CR LF", toWindows, "a\r\nb\r\n", false, "a\r\nb\r\n", false},
        {"to Windows, mixed", toWindows, "a\nb\r\nc\n", false, "a\nb\r\nc\n", false},
        {"to Windows, CR as last byte", toWindows, "a\nb\r", false, "a\nb\r", false},
        {"to Unix, CR LF lines", toUnix, "a\r\nb\r\n", true, "a\nb\n", true},
        {"to Unix, lone CR and CR CR LF", toUnix, "a\rb\r\r\n", true, "ab\n", true},
        {"to Unix, no CR is still written", toUnix, "a\nb", true, "a\nb", false},
        {"to Unix, empty", toUnix, "", true, "", false},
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = OldFile(dir, c.before);
        WorkBuffer workBuffer;
        EXPECT_EQ(ConvertFile(path, c.mode, workBuffer), c.verdict);
        EXPECT_EQ(ReadFile(path), c.after);
        EXPECT_EQ(WasWritten(path), c.written);
        EXPECT_EQ(workBuffer.Content(), c.before);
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
    const std::string old = OldFile(dir, "a\n");
    const utimbuf before1980{300000000, 300000000};
    utime(old.c_str(), &before1980);
    MakeDirs(dir / "folder.txt");
    WorkBuffer workBuffer;
    WriteFile(dir / "kept.txt", "kept\n");
    ASSERT_TRUE(LoadWorkFile(dir / "kept.txt", workBuffer));
    for (const std::string& path : {std::string(), dir / "missing.txt", dir / "folder.txt", old})
        for (const ConversionMode mode : {toWindows, toUnix}) {
            SCOPED_TRACE(path);
            EXPECT_FALSE(ConvertFile(path, mode, workBuffer));
            EXPECT_EQ(workBuffer.Content(), "kept\n") << "nothing may be loaded";
        }
    EXPECT_EQ(ReadFile(old), "a\n");
}

TEST(ConvertFile, ReadOnlyFileIsRefusedWheneverThePassIsNotStopped) {
    const struct {
        const char* name;
        ConversionMode mode;
        std::string content;
        bool refused;
    } cases[] = {
        {"to Unix with CR", toUnix, "a\r\n", true},
        {"to Unix without CR", toUnix, "a\n", true},
        {"to Windows without CR", toWindows, "a\n", true},
        {"to Windows with CR: left alone", toWindows, "a\r\n", false},
    };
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
                EXPECT_EQ(error.what(), "Cannot create file " + path);
            }
        } else {
            EXPECT_FALSE(ConvertFile(path, c.mode, workBuffer));
        }
        EXPECT_EQ(ReadFile(path), c.content);
        EXPECT_FALSE(WasWritten(path));
    }
}

TEST(LoadWorkFile, ReplacesTheBufferWithTheWholeFile) {
    TempDir dir;
    std::string large(5 << 20, 'x');
    large[12345] = '\r';
    WriteFile(dir / "large", large);
    WriteFile(dir / "small", "ab");
    WorkBuffer workBuffer;
    ASSERT_TRUE(LoadWorkFile(dir / "large", workBuffer));
    EXPECT_EQ(workBuffer.Content(), large);
    ASSERT_TRUE(LoadWorkFile(dir / "small", workBuffer));
    EXPECT_EQ(workBuffer.Content(), "ab");
    EXPECT_FALSE(LoadWorkFile(dir / "gone", workBuffer));
    EXPECT_EQ(workBuffer.Content(), "ab");
}

} // namespace
