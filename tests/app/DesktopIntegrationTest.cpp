// The road from the window to the file managers' context menus on a clean home: what starting
// and closing the window leave where file managers look, and what they leave alone.

#include "DesktopEntryValue.h"
#include "FormDoubles.h"
#include "ScopedEnv.h"
#include "Shell.h"
#include "settings/ContextMenuVerbs.h"

#include <QLineEdit>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

class DesktopIntegrationTest : public FormTest {
protected:
    void CloseWithMask(const char* mask) {
        Find<QLineEdit>("Edit1")->setText(mask);
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(errorBox->Reports.empty());
    }

    void RemoveIntegration() {
        const auto [status, output] = RunShell(ShellQuoted(EOLVERT_CLI) + " --remove-integration");
        EXPECT_EQ(status, 0) << output;
    }
};

TEST_F(DesktopIntegrationTest, EntriesFollowTheStartsAndTheMaskOfTheWindow) {
    Open();
    EXPECT_EQ(MimeTypes(), "inode/directory;");
    EXPECT_EQ(DesktopEntryValue(ReadFile(serviceMenu), "Exec"),
              "\"" + RunningProgramPath() + "\" %f");

    CloseWithMask("*.txt,*.md");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/plain;text/markdown;");

    Open();
    EXPECT_EQ(MimeTypes(), "inode/directory;text/plain;text/markdown;");
    CloseWithMask("*.htm");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/html;");

    RemoveIntegration();
    for (const std::string& file : entryFiles)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    const std::string classesRoot = ReadFile(HivePath("HKEY_CLASSES_ROOT"));
    EXPECT_EQ(classesRoot.find("Eolvert]"), std::string::npos) << classesRoot;
    EXPECT_EQ(classesRoot.find("Eolvert\\"), std::string::npos) << classesRoot;
}

/// A desktop with one file manager, which no mimeapps.list names: the default for folders and text
/// files is whichever program says it opens them, and the program must never be one.
class DefaultApplicationTest : public DesktopIntegrationTest {
protected:
    void SetUp() override {
        if (!HasCommand("gio") || !HasCommand("update-desktop-database"))
            GTEST_SKIP() << "gio (libglib2.0-bin) or desktop-file-utils is not installed";
        MakeDirs(dataDirs / "applications");
        MakeDirs(configDirs.Path());
        WriteFile(dataDirs / "applications/stand-in-files.desktop",
                  "[Desktop Entry]\nType=Application\nName=Files\nExec=true %U\n"
                  "MimeType=inode/directory;text/plain;\n");
        // As a package's install does; GLib finds the types of a system folder's entries there.
        UpdateDatabase(dataDirs / "applications");
        // The only system data folder: the glob list gives the mask's file types their MIME types.
        MakeDirs(dataDirs / "mime");
        WriteFile(dataDirs / "mime/globs2", "50:text/plain:*.txt\n50:text/markdown:*.md\n");
    }

    static void UpdateDatabase(const std::string& folder) {
        const auto [status, output] = RunShell("update-desktop-database " + ShellQuoted(folder));
        ASSERT_EQ(status, 0) << output;
    }

    /// What `gio mime` says of folders and of text files.
    std::string Answers() {
        std::string answers;
        for (const char* type : {"inode/directory", "text/plain", "text/markdown"})
            answers += RunShell(std::string("gio mime ") + type).second;
        return answers;
    }

    TempDir dataDirs;
    TempDir configDirs;
    ScopedEnv dataDirsVariable{"XDG_DATA_DIRS", dataDirs.Path()};
    ScopedEnv configDirsVariable{"XDG_CONFIG_DIRS", configDirs.Path()};
};

TEST_F(DefaultApplicationTest, TheStandInStaysTheDefaultThroughStartCloseAndRemoval) {
    const std::string before = Answers();
    ASSERT_NE(before.find("stand-in-files.desktop"), std::string::npos) << before;
    ASSERT_EQ(before.find("eolvert"), std::string::npos) << before;

    Open();
    EXPECT_EQ(Answers(), before) << "after the start";
    CloseWithMask("*.txt,*.md");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/plain;text/markdown;");
    EXPECT_EQ(Answers(), before) << "after a close with a changed mask";
    RemoveIntegration();
    EXPECT_EQ(Answers(), before) << "after --remove-integration";
}

TEST_F(DefaultApplicationTest, AStartTakesBackWhatAnEarlierVersionClaimed) {
    const std::string before = Answers();
    MakeDirs(dataHome / "applications");
    WriteFile(legacyDesktopEntry,
              "[Desktop Entry]\nType=Application\nName=Ostrel Eolvert\nExec=\"" +
                  RunningProgramPath() +
                  "\" %f\nMimeType=inode/directory;text/plain;\n"
                  "X-Eolvert-Managed=true\n");
    UpdateDatabase(dataHome / "applications");
    ASSERT_NE(Answers(), before) << "the earlier version's entry took folders over";
    Open();
    EXPECT_FALSE(std::filesystem::exists(legacyDesktopEntry));
    EXPECT_EQ(Answers(), before);
}

/// The files under `root`, by their paths, with their contents.
std::map<std::string, std::string> FilesUnder(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadFile(entry.path().string());
    return files;
}

TEST_F(DesktopIntegrationTest, AnInstallIntoTheUsersFolderSharesNoPathWithTheWindowsFiles) {
    if (access(EOLVERT_BUILD_DIR, W_OK) != 0)
        GTEST_SKIP() << "cmake --install writes its install manifest into the build folder, which "
                        "cannot be written";
    // `cmake --install --prefix ~/.local` puts its data where the window writes its own.
    TempDir prefix;
    ScopedEnv dataHomeOfPrefix{"XDG_DATA_HOME", prefix / "share"};
    const auto [status, output] = RunShell("cmake --install " + ShellQuoted(EOLVERT_BUILD_DIR) +
                                           " --prefix " + ShellQuoted(prefix.Path()));
    ASSERT_EQ(status, 0) << output;
    const std::map<std::string, std::string> installed = FilesUnder(prefix.Path());
    ASSERT_TRUE(installed.contains(prefix / "share/applications/eolvert.desktop"));

    Open();
    CloseWithMask("*.txt,*.md");
    std::map<std::string, std::string> afterClose = FilesUnder(prefix.Path());
    for (const auto& [path, content] : installed) {
        EXPECT_EQ(afterClose[path], content) << path;
        afterClose.erase(path);
    }
    EXPECT_EQ(afterClose.size(), entryFiles.size()) << "the window's own files, and only those";
    for (const auto& [path, content] : afterClose)
        EXPECT_NE(content.find("X-Eolvert-Managed=true"), std::string::npos) << path;

    RemoveIntegration();
    EXPECT_EQ(FilesUnder(prefix.Path()), installed);
}

} // namespace
