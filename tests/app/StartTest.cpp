/*
 * Tests converting the file named on the command line, which is pending until a run handles it.
 * Each case opens a fresh window on that file, picks a direction with RB1 or RB2, and starts with
 * the button or File > Open Folder. It then checks the file's bytes, the Modifyed and Total
 * panels, the result list, Label2 and the error reports. Other cases cover a file that a second
 * Start must not touch, an empty mask, a file deleted before Start, and a failed run that leaves
 * the file pending.
 */
#include "FormDoubles.h"
#include "app/ResultList.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <sys/stat.h>

namespace {

struct SingleFileCase {
    const char* name;
    const char* fileName;
    std::string content;
    const char* direction; // the radio button clicked before Start
    const char* command;   // "Start_SB" (the button) or "OpenFolder1" (File > Open Folder)
    std::string converted;
    bool modified;
};

// From these cases, RB1 adds CR before each LF but leaves any file that already holds a CR
// unchanged, and RB2 removes CRs. A pending file is converted even when its name, like image.bin,
// does not match the mask.
const SingleFileCase singleFileCases[] = {
    {"LF lines to CR LF", "a.txt", "one\ntwo\n", "RB1", "Start_SB", "one\r\ntwo\r\n", true},
    {"a file with a CR is left alone", "a.txt", "one\r\ntwo\n", "RB1", "Start_SB", "one\r\ntwo\n",
     false},
    {"CR LF lines to LF", "a.txt", "one\r\ntwo\r\n", "RB2", "Start_SB", "one\ntwo\n", true},
    {"no CR to remove", "a.txt", "one\ntwo\n", "RB2", "Start_SB", "one\ntwo\n", false},
    {"from File > Open Folder", "a.txt", "one\n", "RB1", "OpenFolder1", "one\r\n", true},
    {"a name the mask does not take", "image.bin", "\n\n", "RB1", "Start_SB", "\r\n\r\n", true},
};

TEST_F(FormTest, StartConvertsThePendingFileOnceAndShowsTheOutcome) {
    for (const SingleFileCase& c : singleFileCases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, and Open builds a new window, so nothing carries over
        // between cases.
        const TempDir dir;
        const std::string path = dir / c.fileName;
        WriteFile(path, c.content);
        Open({path});
        Click(Find<QRadioButton>(c.direction));
        if (std::string(c.command) == "Start_SB")
            Click(Find<QAbstractButton>("Start_SB"));
        else
            Choose(c.command);

        EXPECT_EQ(ReadFile(path), c.converted);
        // A modified file counts 1 on both panels and an unchanged one counts 0.
        const std::string count = c.modified ? "1" : "0";
        EXPECT_EQ(Caption("Panel1"), "Modifyed : " + count);
        EXPECT_EQ(Caption("Panel4"), "Total : " + count);
        EXPECT_EQ(Find<TResultList>("RichEdit1")->Lines(),
                  c.modified ? std::vector<std::string>{path} : std::vector<std::string>{});
        EXPECT_EQ(Text("Label2"), "");
        EXPECT_TRUE(errorBox->Reports.empty());

        // The file is no longer pending: another Start in the other direction leaves it alone.
        Click(Find<QRadioButton>(std::string(c.direction) == "RB1" ? "RB2" : "RB1"));
        Click(Find<QAbstractButton>("Start_SB"));
        EXPECT_EQ(ReadFile(path), c.converted);
    }
}

TEST_F(FormTest, PendingFileIsConvertedWhateverTheMask) {
    const TempDir dir;
    WriteFile(dir / "a.txt", "one\n");
    Open({dir / "a.txt"});
    // With the mask empty, no file name matches it.
    Find<QLineEdit>("Edit1")->clear();
    Click(Find<QAbstractButton>("Start_SB"));
    EXPECT_EQ(ReadFile(dir / "a.txt"), "one\r\n");
}

TEST_F(FormTest, PendingFileDeletedBeforeStartCountsNothingAndIsNoLongerPending) {
    const TempDir dir;
    WriteFile(dir / "a.txt", "one\n");
    Open({dir / "a.txt"});
    // The file is removed after Open, so it was pending when the window started.
    std::filesystem::remove(dir / "a.txt");
    Click(Find<QAbstractButton>("Start_SB"));

    EXPECT_TRUE(errorBox->Reports.empty());
    EXPECT_EQ(Caption("Panel1"), "Modifyed : 0");
    EXPECT_EQ(Caption("Panel4"), "Total : 0");
    EXPECT_EQ(Text("Label2"), "");
}

TEST_F(FormTest, FailedRunIsReportedAndLeavesTheFilePendingForTheNextStart) {
    const TempDir dir;
    const std::string path = dir / "read-only.txt";
    WriteFile(path, "one\n");
    chmod(path.c_str(), 0444);
    Open({path});
    auto* list = Find<TResultList>("RichEdit1");
    // A line added beforehand shows whether the run empties the list.
    list->Add("/listed/before.txt");

    Click(Find<QAbstractButton>("Start_SB"));
    ASSERT_EQ(errorBox->Reports.size(), 1u);
    EXPECT_EQ(errorBox->Reports[0].Caption.toStdString(), "Eolvert  v1.0");
    EXPECT_EQ(errorBox->Reports[0].Text.toStdString(), "Cannot create file " + path + ".");
    EXPECT_EQ(ReadFile(path), "one\n");
    EXPECT_TRUE(list->Lines().empty()) << "the run empties the list before it converts";
    // The captions carry no counts, so the run stopped before it showed its totals.
    EXPECT_EQ(Caption("Panel1"), "Modifyed");
    EXPECT_EQ(Caption("Panel4"), "Total");
    // Label2 still shows the pending path, shortened to the label's width.
    EXPECT_EQ(Text("Label2"), Shortened("Label2", path));

    // Once the file is writable again, the next Start converts it and adds no new report.
    chmod(path.c_str(), 0644);
    Click(Find<QAbstractButton>("Start_SB"));
    EXPECT_EQ(errorBox->Reports.size(), 1u);
    EXPECT_EQ(ReadFile(path), "one\r\n");
    EXPECT_EQ(list->Lines(), std::vector<std::string>{path});
    EXPECT_EQ(Text("Label2"), "");
}

} // namespace
