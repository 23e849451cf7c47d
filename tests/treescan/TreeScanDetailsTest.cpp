/*
 * Checks the details a scanner appends to each entry when they are on: size and last-write time,
 * joined to the path by a separator. The time is either the packed DOS form, printed as a signed
 * 32-bit number, or text from a format. Times are fixed with SetLocalWriteTime in the pinned zone,
 * so the expected values do not depend on the machine.
 */
#include "ScannerTestSupport.h"
#include "treescan/TreeScan.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::ElementsAre;

namespace {

class DetailsTest : public ScannerTest {
protected:
    DetailsTest() {
        scanner._With_Detailes = true;
        scanner.FileMask = "*.txt";
        scanner.InitialDirectory = dir.Path();
    }

    // Clears the log first, so the lines returned come from this walk only.
    std::vector<std::string> Walk() {
        log.Lines.clear();
        scanner.Search();
        return log.Lines;
    }

    // A folder's size depends on the file system, so the expected text takes it from stat.
    std::string SizeOf(const std::string& path) {
        struct stat status {};
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        return std::to_string(status.st_size);
    }
};

// 2001-06-19 10:30:00 packs as date (21<<9)|(6<<5)|19 = 10963 and time (10<<11)|(30<<5)|0 = 21440,
// so 10963*65536+21440 = 718492608. Year 2044 sets the top bit: 2149646336-2^32 = -2145320960.
// Second 59 is stored as 29 two-second steps.
TEST_F(DetailsTest, DosTimeIsThePackedLocalTimeReadAsSigned) {
    WriteFile(dir / "a.txt", std::string(120, 'x'));
    SetLocalWriteTime(dir / "a.txt", 2001, 6, 19, 10, 30, 0);
    WriteFile(dir / "b.txt", "");
    SetLocalWriteTime(dir / "b.txt", 2044, 1, 1, 0, 0, 0);
    WriteFile(dir / "c.txt", "");
    SetLocalWriteTime(dir / "c.txt", 2001, 1, 19, 10, 30, 59); // winter time, odd second
    scanner._TypeOfDate = dtDosTime;
    EXPECT_THAT(Walk(),
                ElementsAre("found T/", "file T/a.txt,120,718492608", "file T/b.txt,0,-2145320960",
                            "file T/c.txt,0,708006877", "done T/c.txt,0,708006877"));
}

TEST_F(DetailsTest, SubFolderEntryCarriesDetailsButItsFilesLieUnderItsPath) {
    MakeDirs(dir / "S");
    WriteFile(dir / "S/x.txt", "abc");
    SetLocalWriteTime(dir / "S", 2001, 6, 19, 10, 30, 0);
    SetLocalWriteTime(dir / "S/x.txt", 2001, 6, 19, 10, 30, 0);
    scanner._TypeOfDate = dtDosTime;
    const std::string folderSize = SizeOf(dir / "S");
    // The folder's own entry carries details, and each done line repeats the last file's detailed
    // entry.
    EXPECT_THAT(Walk(), ElementsAre("found T/", "found T/S/," + folderSize + ",718492608",
                                    "file T/S/x.txt,3,718492608", "done T/S/x.txt,3,718492608",
                                    "done T/S/x.txt,3,718492608"));
}

TEST_F(DetailsTest, FolderPathSurvivesSeparatorsInNamesAndLongSeparators) {
    MakeDirs(dir / "a,b/c | d");
    WriteFile(dir / "a,b/c | d/x.txt", "");
    SetLocalWriteTime(dir / "a,b/c | d/x.txt", 2001, 6, 19, 10, 30, 0);
    scanner._TypeOfDate = dtDosTime;
    for (const char* separator : {",", " | ", "/"}) {
        SCOPED_TRACE(separator);
        scanner._DetailesSeparator = separator;
        const std::string s = separator;
        // Index 3 is the file, after found T/, T/a,b/ and T/a,b/c | d/; separator text inside the
        // names does not cut the path.
        EXPECT_EQ(Walk().at(3), "file T/a,b/c | d/x.txt" + s + "0" + s + "718492608");
    }
}

TEST_F(DetailsTest, EmptySeparatorBecomesAComma) {
    WriteFile(dir / "a.txt", "");
    SetLocalWriteTime(dir / "a.txt", 2001, 6, 19, 10, 30, 0);
    scanner._TypeOfDate = dtDosTime;
    // The empty separator is replaced by a comma and stored back in the scanner.
    scanner._DetailesSeparator = "";
    EXPECT_EQ(Walk().at(1), "file T/a.txt,0,718492608");
    EXPECT_EQ(scanner._DetailesSeparator, ",");
}

TEST_F(DetailsTest, DateTimeUsesTheFormatOrTheDefaultText) {
    WriteFile(dir / "a.txt", "");
    SetLocalWriteTime(dir / "a.txt", 2001, 6, 19, 22, 30, 7);
    WriteFile(dir / "m.txt", "");
    SetLocalWriteTime(dir / "m.txt", 2001, 12, 24, 0, 0, 0);
    // An empty format gives month/day/year text and leaves out a midnight time; every expected
    // second is even, so 07 prints as 06.
    const struct {
        const char* format;
        const char* a;
        const char* m;
    } cases[] = {
        {"", "06/19/01 22:30:06", "12/24/01"},
        {"yyyy-mm-dd hh:nn:ss", "2001-06-19 22:30:06", "2001-12-24 00:00:00"},
        {"d mmm yy h:mm am/pm", "19 Jun 01 10:30 pm", "24 Dec 01 12:00 am"},
        {"dddd 'at' t", "Tuesday at 22:30", "Monday at 00:00"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.format);
        scanner._Time_Format = testCase.format;
        EXPECT_THAT(Walk(), ElementsAre("found T/", std::string("file T/a.txt,0,") + testCase.a,
                                        std::string("file T/m.txt,0,") + testCase.m,
                                        std::string("done T/m.txt,0,") + testCase.m));
    }
}

TEST_F(DetailsTest, TimesThePackedFormCannotHold) {
    WriteFile(dir / "old.txt", "");
    SetLocalWriteTime(dir / "old.txt", 1979, 12, 31, 23, 59, 59);
    WriteFile(dir / "far.txt", "");
    SetLocalWriteTime(dir / "far.txt", 2108, 1, 1, 12, 0, 0);
    scanner._TypeOfDate = dtDosTime;
    // 1979 lies before the packed form's 1980 start and 2108 past its seven-bit year, so both
    // print 0; the formatted text still shows them, with 59 seconds as 58.
    EXPECT_THAT(Walk(), ElementsAre("found T/", "file T/far.txt,0,0", "file T/old.txt,0,0",
                                    "done T/old.txt,0,0"));
    scanner._TypeOfDate = dtDateTime;
    scanner._Time_Format = "yyyy-mm-dd hh:nn:ss";
    EXPECT_THAT(Walk(), ElementsAre("found T/", "file T/far.txt,0,2108-01-01 12:00:00",
                                    "file T/old.txt,0,1979-12-31 23:59:58",
                                    "done T/old.txt,0,1979-12-31 23:59:58"));
}

TEST_F(DetailsTest, SizesPastTwoGibibytesAreWrittenWhole) {
    const int file = open((dir / "big.txt").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    // 3 << 30 = 3221225472, more than a signed 32-bit number holds.
    ASSERT_EQ(ftruncate(file, 3LL << 30), 0); // sparse: takes no room
    close(file);
    scanner._TypeOfDate = dtDosTime;
    const auto lines = Walk();
    ASSERT_EQ(lines.size(), 3u);
    // Only the text before the last separator is compared, since this file's time is not fixed.
    EXPECT_EQ(lines[1].substr(0, lines[1].rfind(',')), "file T/big.txt,3221225472");
}

} // namespace
