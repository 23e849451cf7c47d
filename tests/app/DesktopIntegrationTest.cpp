// The road from the window to the file managers' context menus on a clean home: what starting
// and closing the window leave where file managers look.

#include "DesktopEntryValue.h"
#include "FormDoubles.h"
#include "Shell.h"
#include "settings/ContextMenuVerbs.h"

#include <QLineEdit>
#include <filesystem>

namespace {

class DesktopIntegrationTest : public FormTest {
protected:
    void CloseWithMask(const char* mask) {
        Find<QLineEdit>("Edit1")->setText(mask);
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(errorBox->Reports.empty());
    }
};

TEST_F(DesktopIntegrationTest, EntriesFollowTheStartsAndTheMaskOfTheWindow) {
    Open();
    ASSERT_TRUE(std::filesystem::exists(desktopEntry));
    ASSERT_TRUE(std::filesystem::exists(serviceMenu));
    EXPECT_EQ(MimeTypes(), "inode/directory;");
    EXPECT_EQ(DesktopEntryValue(ReadFile(desktopEntry), "Exec"),
              "\"" + RunningProgramPath() + "\" %f");

    CloseWithMask("*.txt,*.md");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/plain;text/markdown;");

    Open();
    EXPECT_EQ(MimeTypes(), "inode/directory;text/plain;text/markdown;");
    CloseWithMask("*.htm");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/html;");

    if (HasCommand("desktop-file-validate")) {
        for (const std::string& file : {desktopEntry, serviceMenu}) {
            SCOPED_TRACE(file);
            EXPECT_EQ(RunShell("desktop-file-validate " + ShellQuoted(file)),
                      std::pair(0, std::string()));
        }
    }

    const auto [status, output] = RunShell(std::string(EOLVERT_CLI) + " --remove-integration");
    EXPECT_EQ(status, 0) << output;
    EXPECT_FALSE(std::filesystem::exists(desktopEntry));
    EXPECT_FALSE(std::filesystem::exists(serviceMenu));
    const std::string classesRoot = ReadFile(HivePath("HKEY_CLASSES_ROOT"));
    EXPECT_EQ(classesRoot.find("Eolvert]"), std::string::npos) << classesRoot;
    EXPECT_EQ(classesRoot.find("Eolvert\\"), std::string::npos) << classesRoot;
}

} // namespace
