/*
 * Tests File > Save As for the result list, with the save dialog answering from the script and the
 * error box recording. An empty list opens no dialog, and a cancelled dialog writes nothing. Each
 * listed path is written as its raw bytes followed by CR LF, whatever the name or earlier content
 * of the file. A target that cannot be created is reported once and left as it was.
 */
#include "FormDoubles.h"
#include "TempDir.h"
#include "app/ResultList.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

// Three paths as a run lists them, one of them not valid UTF-8: the file must receive the bytes.
const std::vector<std::string> listedPaths = {"/data/one.txt", "/data/tw\xE9.txt",
                                              "/data/three files.htm"};
// Every line ends with CR LF, the last one included.
const std::string savedList = "/data/one.txt\r\n/data/tw\xE9.txt\r\n/data/three files.htm\r\n";

class SaveListTest : public FormTest {
protected:
    // Opening with no arguments leaves no file pending. The result list is the control named
    // RichEdit1.
    void SetUp() override {
        Open();
        list = Find<TResultList>("RichEdit1");
    }
    void FillList() {
        for (const std::string& path : listedPaths)
            list->Add(path);
    }

    // Each test gets a fresh folder, so an empty folder means the save wrote nothing.
    TempDir dir;
    TResultList* list = nullptr;
};

TEST_F(SaveListTest, EmptyListShowsNoDialogAndWritesNothing) {
    // An answer is ready, so if the dialog were shown the file would exist. The missing file
    // therefore shows that the dialog never ran.
    saveDialog->Answer = dir / "list.txt";
    Choose("SaveAs1");
    EXPECT_EQ(saveDialog->Executions, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "list.txt"));
}

TEST_F(SaveListTest, CancelledDialogWritesNothing) {
    FillList();
    // Answer is left empty here, so the scripted dialog cancels.
    Choose("SaveAs1");
    EXPECT_EQ(saveDialog->Executions, 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

struct SaveCase {
    const char* name;
    const char* fileName;
    const char* existingContent; // nullptr: no such file before
};

const SaveCase saveCases[] = {
    {"new text file", "list.txt", nullptr},
    {"existing longer file is replaced without a question", "list.txt",
     "an old list, longer than the new one ...........................................\r\n"},
    {"rich-text name still gets plain text", "list.rtf", nullptr},
    {"name without extension", "list", nullptr},
};

// The cases share one folder, so the second "list.txt" case writes its longer old content over the
// first case's output. An exact match afterwards shows the file was cut to the new length.
TEST_F(SaveListTest, WritesEveryLineEndedByCrLf) {
    FillList();
    for (const SaveCase& c : saveCases) {
        SCOPED_TRACE(c.name);
        const std::string fileName = dir / c.fileName;
        if (c.existingContent)
            WriteFile(fileName, c.existingContent);
        saveDialog->Answer = fileName;
        Choose("SaveAs1");
        EXPECT_EQ(ReadFile(fileName), savedList);
        EXPECT_TRUE(errorBox->Reports.empty());
    }
    EXPECT_EQ(list->Lines(), listedPaths) << "saving must not change the list";
}

TEST_F(SaveListTest, FileThatCannotBeCreatedIsReportedOnceAndKeptAsItWas) {
    FillList();
    const std::string readOnly = dir / "read-only.txt";
    WriteFile(readOnly, "kept\n");
    // The file becomes read-only, and the second target is a folder, so neither can be opened for
    // writing.
    chmod(readOnly.c_str(), 0444);
    const std::string folder = dir / "a folder";
    MakeDirs(folder);

    for (const std::string& target : {readOnly, folder}) {
        SCOPED_TRACE(target);
        // Clearing the reports makes the count of one apply to each target separately.
        errorBox->Reports.clear();
        saveDialog->Answer = target;
        Choose("SaveAs1");
        ASSERT_EQ(errorBox->Reports.size(), 1u);
        EXPECT_EQ(errorBox->Reports[0].Caption.toStdString(), "Eolvert  v1.0");
        EXPECT_EQ(errorBox->Reports[0].Text.toStdString(), "Cannot create file " + target + ".");
    }
    // The failed save must leave the read-only file's bytes untouched.
    EXPECT_EQ(ReadFile(readOnly), "kept\n");
    EXPECT_EQ(list->Lines(), listedPaths);
}

} // namespace
