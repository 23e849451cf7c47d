#include "platform/VerbMirror.h"

#include "DesktopEntryValue.h"
#include "ScopedEnv.h"
#include "Shell.h"
#include "TempDir.h"
#include "platform/PlatformError.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string program = "/usr/bin/eolvert";

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

struct stat Status(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status;
}

/// A fresh home: the data folder does not exist yet, and `update-desktop-database` is a stand-in
/// that logs its arguments, unless a test asks for the real one.
class VerbMirrorTest : public testing::Test {
protected:
    TempDir home;
    const std::string dataHome = home / "data";
    const std::string applications = dataHome + "/applications";
    const std::string entry = applications + "/eolvert.desktop";
    const std::string serviceMenus = dataHome + "/kio/servicemenus";
    const std::string serviceMenu = serviceMenus + "/eolvert.desktop";
    const std::string databaseLog = home / "database.log";
    ScopedEnv dataHomeVariable{"XDG_DATA_HOME", dataHome};
    const std::string originalPath = std::getenv("PATH");
    std::optional<ScopedEnv> path;

    void SetUp() override {
        MakeDirs(home / "tools");
        WriteFile(home / "tools/update-desktop-database",
                  "#!/bin/sh\necho \"$@\" >> " + databaseLog + "\n");
        chmod((home / "tools/update-desktop-database").c_str(), 0755);
        UsePath(home / "tools:" + originalPath);
    }

    void UsePath(const std::string& value) {
        path.reset();
        path.emplace("PATH", value);
    }

    std::string DatabaseLog() { return FileOrNothing(databaseLog); }

    static std::string FileOrNothing(const std::string& file) {
        return access(file.c_str(), F_OK) == 0 ? ReadFile(file) : "";
    }
};

struct MimeTypeCase {
    const char* name;
    std::vector<std::string> extensions;
    bool folderVerb;
    const char* mimeTypes;
};

TEST_F(VerbMirrorTest, BothFilesListTheFolderAndTheMasksMimeTypes) {
    const MimeTypeCase cases[] = {
        {"default", {".txt", ".md"}, true, "inode/directory;text/plain;text/markdown;"},
        {"each type once, in mask order",
         {".htm", ".TXT", ".HTML", ".txt"},
         true,
         "inode/directory;text/html;text/plain;"},
        {"entries without a type add none",
         {"", ".", ".eolvert-unknown", " .txt", "txt"},
         true,
         "inode/directory;"},
        {"no folder verb", {".md"}, false, "text/markdown;"},
    };
    for (const MimeTypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MirrorVerbs(program, c.extensions, c.folderVerb));
        for (const std::string& file : {entry, serviceMenu}) {
            SCOPED_TRACE(file);
            const std::string content = ReadFile(file);
            EXPECT_EQ(DesktopEntryValue(content, "MimeType"), c.mimeTypes);
            EXPECT_EQ(DesktopEntryValue(content, "Exec"), "\"/usr/bin/eolvert\" %f");
            EXPECT_EQ(DesktopEntryValue(content, "Name"), "Ostrel Eolvert");
            EXPECT_EQ(DesktopEntryValue(content, "Icon"), "eolvert");
            EXPECT_EQ(DesktopEntryValue(content, "Type"), "Application");
        }
    }
}

TEST_F(VerbMirrorTest, ServiceMenuIsOneExecutableAction) {
    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    const std::string content = ReadFile(serviceMenu);
    EXPECT_EQ(DesktopEntryValue(content, "Actions"), "eolvert;");
    const std::string action = content.substr(content.find("\n[Desktop Action eolvert]\n") + 1);
    EXPECT_EQ(DesktopEntryValue(action, "Name"), "Ostrel Eolvert");
    EXPECT_EQ(DesktopEntryValue(action, "Exec"), "\"/usr/bin/eolvert\" %f");
    EXPECT_EQ(Status(serviceMenu).st_mode & 0777, 0755u);
    EXPECT_EQ(Status(entry).st_mode & 0777, 0644u);
}

TEST_F(VerbMirrorTest, MaskChangeMovesTheMimeTypes) {
    ASSERT_TRUE(MirrorVerbs(program, {".txt", ".md"}));
    ASSERT_TRUE(MirrorVerbs(program, {".htm"}));
    EXPECT_EQ(DesktopEntryValue(ReadFile(entry), "MimeType"), "inode/directory;text/html;");
    EXPECT_EQ(DesktopEntryValue(ReadFile(serviceMenu), "MimeType"), "inode/directory;text/html;");
}

TEST_F(VerbMirrorTest, IdenticalSyncWritesNothingAndLeavesTheDatabaseAlone) {
    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    EXPECT_EQ(DatabaseLog(), "-q " + applications + "\n");
    const struct stat entryBefore = Status(entry);
    const struct stat menuBefore = Status(serviceMenu);

    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    for (const auto& [file, before] : {std::pair{entry, entryBefore}, {serviceMenu, menuBefore}}) {
        SCOPED_TRACE(file);
        const struct stat after = Status(file);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
    EXPECT_EQ(DatabaseLog(), "-q " + applications + "\n");
    EXPECT_EQ(Listing(applications), std::vector<std::string>{"eolvert.desktop"});
    EXPECT_EQ(Listing(serviceMenus), std::vector<std::string>{"eolvert.desktop"});

    ASSERT_TRUE(MirrorVerbs("/opt/eolvert/eolvert", {".txt"}));
    EXPECT_NE(Status(entry).st_ino, entryBefore.st_ino);
    EXPECT_EQ(DatabaseLog(), "-q " + applications + "\n-q " + applications + "\n");
}

TEST_F(VerbMirrorTest, LostExecutableBitIsRestoredWithoutRewrite) {
    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    ASSERT_EQ(chmod(serviceMenu.c_str(), 0644), 0);
    const ino_t before = Status(serviceMenu).st_ino;
    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    EXPECT_EQ(Status(serviceMenu).st_mode & 0777, 0755u);
    EXPECT_EQ(Status(serviceMenu).st_ino, before);
}

TEST_F(VerbMirrorTest, MissingDatabaseCommandIsNoError) {
    MakeDirs(home / "empty");
    UsePath(home / "empty");
    EXPECT_TRUE(MirrorVerbs(program, {".txt"}));
    EXPECT_EQ(DesktopEntryValue(ReadFile(entry), "MimeType"), "inode/directory;text/plain;");
}

TEST_F(VerbMirrorTest, ProgramPathThatAnEntryCannotCarryWritesNothing) {
    for (const std::string& bad : {std::string("eolvert"), std::string(""),
                                   std::string("/opt/\xff/eolvert"), std::string("/opt/a\nb")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(MirrorVerbs(bad, {".txt"}));
        EXPECT_FALSE(std::filesystem::exists(dataHome));
    }
}

TEST_F(VerbMirrorTest, FilesThatAreNotOursAreNeverTouched) {
    MakeDirs(applications);
    MakeDirs(serviceMenus);
    const std::string handMade = "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine %f\n";
    WriteFile(entry, handMade);
    WriteFile(applications + "/other.desktop", "other");
    WriteFile(serviceMenus + "/other.desktop", "other");

    EXPECT_FALSE(MirrorVerbs(program, {".txt"}));
    EXPECT_EQ(ReadFile(entry), handMade);
    EXPECT_EQ(DesktopEntryValue(ReadFile(serviceMenu), "MimeType"), "inode/directory;text/plain;");

    EXPECT_EQ(RemoveVerbMirror(), std::vector<std::string>{serviceMenu});
    EXPECT_EQ(ReadFile(entry), handMade);
    EXPECT_EQ(Listing(applications),
              (std::vector<std::string>{"eolvert.desktop", "other.desktop"}));
    EXPECT_EQ(Listing(serviceMenus), std::vector<std::string>{"other.desktop"});
    EXPECT_EQ(ReadFile(serviceMenus + "/other.desktop"), "other");
}

TEST_F(VerbMirrorTest, FolderThatCannotBeMadeFailsOnlyItsFile) {
    MakeDirs(dataHome);
    WriteFile(applications, "a file where the folder belongs");
    EXPECT_FALSE(MirrorVerbs(program, {".txt"}));
    EXPECT_EQ(ReadFile(applications), "a file where the folder belongs");
    EXPECT_EQ(DesktopEntryValue(ReadFile(serviceMenu), "MimeType"), "inode/directory;text/plain;");
}

TEST_F(VerbMirrorTest, NothingToListRemovesOurFiles) {
    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    EXPECT_TRUE(MirrorVerbs(program, {".eolvert-unknown"}, false));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(std::filesystem::exists(serviceMenu));
    EXPECT_EQ(DatabaseLog(), "-q " + applications + "\n-q " + applications + "\n");
}

TEST_F(VerbMirrorTest, RemoveLeavesNothingOfOursBehind) {
    UsePath(originalPath);
    const bool realDatabase = HasCommand("update-desktop-database");
    ASSERT_TRUE(MirrorVerbs(program, {".txt", ".md"}));
    WriteFile(applications + "/other.desktop", "[Desktop Entry]\nType=Application\nName=Other\n"
                                               "Exec=other %f\nMimeType=text/plain;\n");
    if (realDatabase) {
        EXPECT_NE(ReadFile(applications + "/mimeinfo.cache").find("eolvert.desktop"),
                  std::string::npos);
    }

    EXPECT_EQ(RemoveVerbMirror(), (std::vector<std::string>{entry, serviceMenu}));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(std::filesystem::is_empty(serviceMenus));
    EXPECT_TRUE(std::filesystem::exists(applications + "/other.desktop"));
    if (realDatabase) {
        EXPECT_EQ(ReadFile(applications + "/mimeinfo.cache").find("eolvert.desktop"),
                  std::string::npos);
    }
    EXPECT_EQ(RemoveVerbMirror(), std::vector<std::string>{});
}

TEST_F(VerbMirrorTest, UnwritableFilesFailQuietlyWhenMirroredAndLoudlyWhenRemoved) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to drop to an unprivileged user";
    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    const std::string before = ReadFile(entry);
    for (const std::string& folder :
         {home.Path(), dataHome, applications, dataHome + "/kio", serviceMenus})
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0) << folder;

    // The files and their folders stay root's; the child becomes nobody, who may read but not
    // change them.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(10);
        if (MirrorVerbs(program, {".md"}))
            _exit(11);
        try {
            RemoveVerbMirror();
            _exit(12);
        } catch (const EPlatformError& error) {
            _exit(error.what() == "Cannot remove file " + entry ? 0 : 13);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setuid, 11 mirror succeeded, 12 no error, 13 message";
    EXPECT_EQ(ReadFile(entry), before);
    EXPECT_TRUE(std::filesystem::exists(serviceMenu));
}

TEST_F(VerbMirrorTest, DesktopFileValidateIsSilentOnBothFiles) {
    if (!HasCommand("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const std::string awkward = R"(/opt/Ostrel "Tools" $HOME `id` 100% back\slash/eolvert)";
    ASSERT_TRUE(MirrorVerbs(awkward, {".txt", ".md", ".htm"}));
    for (const std::string& file : {entry, serviceMenu}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(RunShell("desktop-file-validate " + ShellQuoted(file)),
                  std::pair(0, std::string()));
    }
}

TEST_F(VerbMirrorTest, LauncherHandsTheProgramItsExactPathAndTheChosenPath) {
    if (!HasCommand("gio"))
        GTEST_SKIP() << "gio is not installed";
    // A percent sign is left out: GLib looks for the program before it undoes "%%".
    const std::string folder = home / R"(Ostrel "Tools" $HOME `id` back\slash)";
    const std::string fakeProgram = folder + "/eolvert";
    const std::string argumentsLog = home / "arguments.log";
    MakeDirs(folder);
    WriteFile(fakeProgram, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > " + argumentsLog +
                               ".part && mv " + argumentsLog + ".part " + argumentsLog + "\n");
    chmod(fakeProgram.c_str(), 0755);
    ASSERT_TRUE(MirrorVerbs(fakeProgram, {".txt"}));

    const std::string chosen = home / "a folder";
    const auto [status, output] =
        RunShell("gio launch " + ShellQuoted(entry) + " " + ShellQuoted(chosen));
    ASSERT_EQ(status, 0) << output;
    // gio starts the program without waiting for it.
    for (int wait = 0; wait < 100 && FileOrNothing(argumentsLog).empty(); ++wait)
        usleep(50'000);
    EXPECT_EQ(FileOrNothing(argumentsLog), fakeProgram + "\n" + chosen + "\n");
}

} // namespace
