/*
 * Checks that MirrorVerbs writes one context-menu action file per file manager under
 * XDG_DATA_HOME, listing the folder type and the MIME types that the extension mask maps to, and
 * that RemoveVerbMirror deletes them again. The fixture points XDG_DATA_HOME at a fresh temporary
 * home. It also puts a logging update-desktop-database first on PATH, so each database refresh can
 * be seen. The tests cover rewrites, unchanged content, files without the marker, legacy entries
 * and unwritable folders. ExecQuotingTest then runs each Exec line the way its file manager would
 * split it, with a program that records its arguments, to prove awkward paths arrive intact.
 */
#include "platform/VerbMirror.h"

#include "DesktopEntryValue.h"
#include "ScopedEnv.h"
#include "Shell.h"
#include "TempDir.h"
#include "platform/PlatformError.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <span>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string program = "/usr/bin/eolvert";

// Names are sorted so comparisons do not depend on directory order; the throwing
// directory_iterator constructor makes a missing folder raise filesystem_error.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// A failed stat is recorded as a nonfatal failure naming the path, and the zero-initialised struct
// is still returned, so the caller carries on with zeros.
struct stat Status(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status;
}

/// A string value of a key file as its reader gives it: "\\" is one backslash.
std::string KeyFileValue(const std::string& content, const std::string& key) {
    const std::string raw = DesktopEntryValue(content, key);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i)
        value += raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\' ? raw[++i] : raw[i];
    return value;
}

/// A fresh home: the data folder does not exist yet, and `update-desktop-database` is a stand-in
/// that logs its arguments, unless a test asks for the real one.
class VerbMirrorTest : public testing::Test {
protected:
    // Members are initialised in declaration order, so home must come first: every path below is
    // built from it.
    TempDir home;
    const std::string dataHome = home / "data";
    const std::string serviceMenu = dataHome + "/kio/servicemenus/eolvert-context-menu.desktop";
    const std::string nemoAction = dataHome + "/nemo/actions/eolvert-context-menu.nemo_action";
    const std::string fileManagerAction =
        dataHome + "/file-manager/actions/eolvert-context-menu.desktop";
    const std::string nautilusScript = dataHome + "/nautilus/scripts/Ostrel Eolvert";
    // This order is the one RemoveVerbMirror is expected to report, since several tests compare
    // its result with this vector directly.
    const std::vector<std::string> entryFiles{serviceMenu, nemoAction, fileManagerAction,
                                              nautilusScript};
    const std::string applications = dataHome + "/applications";
    const std::string legacyEntry = applications + "/eolvert.desktop";
    const std::string legacyServiceMenu = dataHome + "/kio/servicemenus/eolvert.desktop";
    const std::string databaseLog = home / "database.log";
    // Sets XDG_DATA_HOME for the fixture's lifetime; the folder itself is not created, and some
    // tests check that it still does not exist.
    ScopedEnv dataHomeVariable{"XDG_DATA_HOME", dataHome};
    const std::string originalPath = std::getenv("PATH");
    // Held in an optional so UsePath can replace the PATH override during a test.
    std::optional<ScopedEnv> path;

    void SetUp() override {
        MakeDirs(home / "tools");
        // Each call appends its arguments as one line, so DatabaseLog reads as a list of
        // invocations such as "-q <applications>".
        WriteFile(home / "tools/update-desktop-database",
                  "#!/bin/sh\necho \"$@\" >> " + ShellQuoted(databaseLog) + "\n");
        // Without the executable bit, the PATH lookup would skip this script.
        chmod((home / "tools/update-desktop-database").c_str(), 0755);
        UsePath(home / "tools:" + originalPath);
    }

    void UsePath(const std::string& value) {
        // The old override is destroyed first, restoring the earlier PATH before the new one
        // records and sets its value.
        path.reset();
        path.emplace("PATH", value);
    }

    std::string DatabaseLog() { return FileOrNothing(databaseLog); }

    static std::string FileOrNothing(const std::string& file) {
        // An absent file reads as an empty string, so "never written" compares equal to "".
        return access(file.c_str(), F_OK) == 0 ? ReadFile(file) : "";
    }

    /// The MIME types each action file lists, in the order of entryFiles (the script lists none).
    std::vector<std::string> Lists() {
        // Each format spells its key differently: MimeType, Mimetypes and MimeTypes.
        return {DesktopEntryValue(ReadFile(serviceMenu), "MimeType"),
                DesktopEntryValue(ReadFile(nemoAction), "Mimetypes"),
                DesktopEntryValue(ReadFile(fileManagerAction), "MimeTypes")};
    }

    /// What an earlier version wrote: a desktop entry that claims folders, with the marker.
    void WriteLegacyEntry() {
        MakeDirs(applications);
        // The trailing X-Eolvert-Managed=true line is what lets the mirror treat this entry as its
        // own and delete it.
        WriteFile(legacyEntry, "[Desktop Entry]\nType=Application\nName=Ostrel Eolvert\n"
                               "Exec=\"/usr/bin/eolvert\" %f\nMimeType=inode/directory;\n"
                               "X-Eolvert-Managed=true\n");
    }
};

struct MimeTypeCase {
    const char* name;
    std::vector<std::string> extensions;
    bool folderVerb;
    std::string mimeTypes;
};

TEST_F(VerbMirrorTest, EveryActionListsTheFolderAndTheMasksMimeTypes) {
    // All cases run on one fixture in turn, so each case also checks that the previous case's
    // files are overwritten. In the second case, .htm gives text/html, .TXT gives text/plain, and
    // .HTML and .txt add nothing new, so matching ignores case and keeps first-seen order.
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
        // All three action files must carry the identical list.
        EXPECT_EQ(Lists(), std::vector<std::string>(3, c.mimeTypes));
        EXPECT_TRUE(std::filesystem::exists(nautilusScript));
    }
    // No case creates the applications folder.
    EXPECT_FALSE(std::filesystem::exists(applications)) << "no desktop entry claims a type";
}

TEST_F(VerbMirrorTest, EachFileHasTheFieldsItsFileManagerReads) {
    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));

    const std::string menu = ReadFile(serviceMenu);
    EXPECT_EQ(DesktopEntryValue(menu, "Type"), "Application");
    EXPECT_EQ(DesktopEntryValue(menu, "Actions"), "eolvert;");
    // Starting just past the newline skips the header group, so Name and Exec are read from the
    // action group.
    const std::string action = menu.substr(menu.find("\n[Desktop Action eolvert]\n") + 1);
    EXPECT_EQ(DesktopEntryValue(action, "Name"), "Ostrel Eolvert");
    EXPECT_EQ(DesktopEntryValue(action, "Exec"), "\"/usr/bin/eolvert\" %f");

    const std::string nemo = ReadFile(nemoAction);
    // 14 is the length of "[Nemo Action]\n", so this checks the first group header and its line
    // end.
    EXPECT_EQ(nemo.substr(nemo.find('['), 14), "[Nemo Action]\n");
    EXPECT_EQ(DesktopEntryValue(nemo, "Active"), "true");
    EXPECT_EQ(DesktopEntryValue(nemo, "Name"), "Ostrel Eolvert");
    EXPECT_EQ(DesktopEntryValue(nemo, "Selection"), "s") << "one item at a time";
    EXPECT_EQ(DesktopEntryValue(nemo, "Quote"), "double");
    // The Exec forms differ per file: the Nemo action uses single quotes with %F, while the
    // service menu uses double quotes with %f.
    EXPECT_EQ(DesktopEntryValue(nemo, "Exec"), "'/usr/bin/eolvert' %F");

    const std::string fma = ReadFile(fileManagerAction);
    EXPECT_EQ(DesktopEntryValue(fma, "Type"), "Action");
    EXPECT_EQ(DesktopEntryValue(fma, "Name"), "Ostrel Eolvert");
    EXPECT_EQ(DesktopEntryValue(fma, "Profiles"), "eolvert;");
    const std::string profile = fma.substr(fma.find("\n[X-Action-Profile eolvert]\n") + 1);
    EXPECT_EQ(DesktopEntryValue(profile, "MimeTypes"), "inode/directory;text/plain;");
    EXPECT_EQ(DesktopEntryValue(profile, "SelectionCount"), "=1") << "one item at a time";
    EXPECT_EQ(DesktopEntryValue(profile, "Exec"), "'/usr/bin/eolvert' %f");

    EXPECT_EQ(ReadFile(nautilusScript).substr(0, 10), "#!/bin/sh\n");
    // Only the service menu and the script need the executable bit.
    const std::pair<std::string, mode_t> modes[] = {
        {serviceMenu, 0755}, {nemoAction, 0644}, {fileManagerAction, 0644}, {nautilusScript, 0755}};
    for (const auto& [file, mode] : modes)
        EXPECT_EQ(Status(file).st_mode & 0777, mode) << file;
}

TEST_F(VerbMirrorTest, MaskChangeMovesTheMimeTypes) {
    ASSERT_TRUE(MirrorVerbs(program, {".txt", ".md"}));
    ASSERT_TRUE(MirrorVerbs(program, {".htm"}));
    EXPECT_EQ(Lists(), std::vector<std::string>(3, "inode/directory;text/html;"));
}

// Both inode and nanosecond mtime are compared, so a rewrite is seen whether it replaces the file
// or edits it in place.
TEST_F(VerbMirrorTest, IdenticalSyncWritesNothing) {
    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    std::vector<struct stat> before;
    for (const std::string& file : entryFiles)
        before.push_back(Status(file));

    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    for (std::size_t i = 0; i < entryFiles.size(); ++i) {
        SCOPED_TRACE(entryFiles[i]);
        const struct stat after = Status(entryFiles[i]);
        EXPECT_EQ(after.st_ino, before[i].st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before[i].st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before[i].st_mtim.tv_nsec);
    }
    // No legacy entry existed, so update-desktop-database must never have run.
    EXPECT_EQ(DatabaseLog(), "") << "no desktop entry, no database";
    // Only our file is in the Nemo folder; no leftover temporary file from the writes is present.
    EXPECT_EQ(Listing(dataHome + "/nemo/actions"),
              std::vector<std::string>{"eolvert-context-menu.nemo_action"});

    // A different program path changes every file's content, and each rewrite must produce a new
    // inode.
    ASSERT_TRUE(MirrorVerbs("/opt/eolvert/eolvert", {".txt"}));
    for (std::size_t i = 0; i < entryFiles.size(); ++i)
        EXPECT_NE(Status(entryFiles[i]).st_ino, before[i].st_ino) << entryFiles[i];
}

TEST_F(VerbMirrorTest, LostExecutableBitIsRestoredWithoutRewrite) {
    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    // One file at a time: its mode drops to 0644, and the next identical sync must restore 0755 on
    // the same inode.
    for (const std::string& file : {serviceMenu, nautilusScript}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);
        const ino_t before = Status(file).st_ino;
        ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
        EXPECT_EQ(Status(file).st_mode & 0777, 0755u);
        EXPECT_EQ(Status(file).st_ino, before);
    }
}

TEST_F(VerbMirrorTest, ProgramPathThatAnEntryCannotCarryWritesNothing) {
    // The bad paths are a relative name, an empty string, a path containing a byte that an entry
    // cannot carry, and a path containing a newline. Each must be refused before the data folder
    // is even created.
    for (const std::string& bad : {std::string("eolvert"), std::string(""),
                                   std::string("/opt/\xff/eolvert"), std::string("/opt/a\nb")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(MirrorVerbs(bad, {".txt"}));
        EXPECT_FALSE(std::filesystem::exists(dataHome));
    }
}

TEST_F(VerbMirrorTest, FilesThatAreNotOursAreNeverTouched) {
    MakeDirs(dataHome + "/nemo/actions");
    MakeDirs(dataHome + "/nautilus/scripts");
    MakeDirs(applications);
    const std::string handMade = "[Nemo Action]\nName=Mine\nExec=mine %F\nExtensions=any;\n";
    // The marker text appears here only as a comment set to false, so the mere presence of the key
    // name does not make a file ours.
    const std::string myScript = "#!/bin/sh\n# X-Eolvert-Managed=false\nexec mine \"$@\"\n";
    // What `cmake --install --prefix ~/.local` puts there: the menu entry, without the marker.
    const std::string installed = "[Desktop Entry]\nType=Application\nName=Ostrel Eolvert\n"
                                  "Exec=eolvert %f\n";
    WriteFile(nemoAction, handMade);
    WriteFile(nautilusScript, myScript);
    WriteFile(legacyEntry, installed);

    // The overall result is false because two paths are taken, yet the service menu and the
    // file-manager action are still written.
    EXPECT_FALSE(MirrorVerbs(program, {".txt"}));
    EXPECT_EQ(ReadFile(nemoAction), handMade);
    EXPECT_EQ(ReadFile(nautilusScript), myScript);
    EXPECT_EQ(ReadFile(legacyEntry), installed);
    EXPECT_EQ(DesktopEntryValue(ReadFile(serviceMenu), "MimeType"), "inode/directory;text/plain;");
    EXPECT_EQ(DesktopEntryValue(ReadFile(fileManagerAction), "MimeTypes"),
              "inode/directory;text/plain;");

    // Only the files actually deleted are returned, in entryFiles order.
    EXPECT_EQ(RemoveVerbMirror(), (std::vector<std::string>{serviceMenu, fileManagerAction}));
    EXPECT_EQ(ReadFile(nemoAction), handMade);
    EXPECT_EQ(ReadFile(nautilusScript), myScript);
    EXPECT_EQ(ReadFile(legacyEntry), installed);
}

TEST_F(VerbMirrorTest, FolderThatCannotBeMadeFailsOnlyItsFile) {
    MakeDirs(dataHome);
    // A regular file blocks the nemo folder; the other three files must still be written, and the
    // blocking file left untouched.
    WriteFile(dataHome + "/nemo", "a file where the folder belongs");
    EXPECT_FALSE(MirrorVerbs(program, {".txt"}));
    EXPECT_EQ(ReadFile(dataHome + "/nemo"), "a file where the folder belongs");
    for (const std::string& file : {serviceMenu, fileManagerAction, nautilusScript})
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

TEST_F(VerbMirrorTest, NothingToListRemovesOurFiles) {
    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    // An unknown extension with no folder verb leaves nothing to list, which counts as success and
    // deletes every file of ours.
    EXPECT_TRUE(MirrorVerbs(program, {".eolvert-unknown"}, false));
    for (const std::string& file : entryFiles)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

TEST_F(VerbMirrorTest, WhatEarlierVersionsWroteGoesWhereItIsOurs) {
    WriteLegacyEntry();
    MakeDirs(dataHome + "/kio/servicemenus");
    WriteFile(legacyServiceMenu, "[Desktop Entry]\nMimeType=inode/directory;\n"
                                 "X-Eolvert-Managed=true\n");
    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    EXPECT_FALSE(std::filesystem::exists(legacyEntry));
    EXPECT_FALSE(std::filesystem::exists(legacyServiceMenu));
    // Removing a desktop entry from the applications folder triggers exactly one quiet database
    // refresh of that folder.
    EXPECT_EQ(DatabaseLog(), "-q " + applications + "\n") << "the claim leaves the database";

    WriteLegacyEntry();
    std::vector<std::string> expected = entryFiles;
    expected.push_back(legacyEntry);
    // The legacy entry comes after the four entry files in the removal list.
    EXPECT_EQ(RemoveVerbMirror(), expected);
    EXPECT_FALSE(std::filesystem::exists(legacyEntry));
}

TEST_F(VerbMirrorTest, RemoveLeavesNothingOfOursBehind) {
    ASSERT_TRUE(MirrorVerbs(program, {".txt", ".md"}));
    WriteFile(dataHome + "/nemo/actions/other.nemo_action", "other");
    EXPECT_EQ(RemoveVerbMirror(), entryFiles);
    for (const std::string& file : entryFiles)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(Listing(dataHome + "/nemo/actions"), std::vector<std::string>{"other.nemo_action"});
    // A second removal finds nothing of ours and returns an empty list.
    EXPECT_EQ(RemoveVerbMirror(), std::vector<std::string>{});
}

TEST_F(VerbMirrorTest, UnwritableFilesFailQuietlyWhenMirroredAndLoudlyWhenRemoved) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to drop to an unprivileged user";
    ASSERT_TRUE(MirrorVerbs(program, {".txt"}));
    const std::string before = ReadFile(serviceMenu);
    // Opening every folder to 0755 lets the unprivileged child traverse and read, while root keeps
    // sole write access.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path())) {
        if (entry.is_directory()) {
            ASSERT_EQ(chmod(entry.path().c_str(), 0755), 0) << entry.path();
        }
    }
    ASSERT_EQ(chmod(home.Path().c_str(), 0755), 0);

    // The files and their folders stay root's; the child becomes nobody, who may read but not
    // change them.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(10);
        // Mirroring a changed mask must report failure by returning false rather than throwing.
        if (MirrorVerbs(program, {".md"}))
            _exit(11);
        try {
            RemoveVerbMirror();
            _exit(12);
        } catch (const EPlatformError& error) {
            // Removal must throw at the first file it cannot delete, which is the service menu,
            // the first entry in entryFiles.
            _exit(error.what() == "Cannot remove file " + serviceMenu ? 0 : 13);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setuid, 11 mirror succeeded, 12 no error, 13 message";
    // The failed child must have left the content and every file in place.
    EXPECT_EQ(ReadFile(serviceMenu), before);
    for (const std::string& file : entryFiles)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

TEST_F(VerbMirrorTest, DesktopFileValidateIsSilentOnTheServiceMenu) {
    if (!HasCommand("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed";
    // The path combines quotes, $, a backtick, a percent sign and a backslash, each of which needs
    // escaping in a desktop entry's Exec.
    const std::string awkward = R"(/opt/Ostrel "Tools" $HOME `id` 100% back\slash/eolvert)";
    ASSERT_TRUE(MirrorVerbs(awkward, {".txt", ".md", ".htm"}));
    // The other files are no desktop entries: Type=Action and [Nemo Action] are not in its rules.
    EXPECT_EQ(RunShell("desktop-file-validate " + ShellQuoted(serviceMenu)),
              std::pair(0, std::string()));
}

/// Program paths that each layer of quoting must carry through unchanged.
const std::pair<const char*, const char*> awkwardFolders[] = {
    {"blanks and quotes", R"(Ostrel "Tools" 'q')"},
    {"shell characters", R"($HOME `id` back\slash ;&|)"},
    {"percent signs", "100% %F %f %%"},
};

/// A stand-in program at a path with awkward characters, which records the arguments it gets.
class ExecQuotingTest : public VerbMirrorTest {
protected:
    const std::string argumentsLog = home / "arguments.log";
    // The single quotes in this name test how the chosen path itself is quoted.
    const std::string chosen = home / "a 'chosen' folder";

    std::string MakeProgram(const std::string& folderName) {
        const std::string folder = home / folderName;
        MakeDirs(folder);
        MakeDirs(chosen);
        const std::string standIn = folder + "/eolvert";
        // The script overwrites the log with $0 and each argument on its own line, so a correct
        // launch logs exactly "<program path>\n<chosen>\n".
        WriteFile(standIn,
                  "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > " + ShellQuoted(argumentsLog) + "\n");
        chmod(standIn.c_str(), 0755);
        return standIn;
    }

    /// Runs `command` as GLib's parser of command lines would split it (a shell splits these the
    /// same way: single quotes, and double quotes around no "$" or "`"); the arguments the
    /// stand-in got, or the command's output when it failed.
    std::string Run(const std::string& command) {
        // Removing the log first keeps a previous case's log from passing this one.
        std::filesystem::remove(argumentsLog);
        const auto [status, output] = RunShell(command);
        // On failure the command's own output is returned, so the mismatch message shows the
        // error.
        return status == 0 ? FileOrNothing(argumentsLog) : output;
    }
};

TEST_F(ExecQuotingTest, NemoHandsTheProgramItsExactPathAndTheChosenPath) {
    for (const auto& [name, folder] : awkwardFolders) {
        SCOPED_TRACE(name);
        const std::string standIn = MakeProgram(folder);
        ASSERT_TRUE(MirrorVerbs(standIn, {".txt"}));
        // Undoing the key-file escaping gives the command exactly as the file manager reads it.
        std::string command = KeyFileValue(ReadFile(nemoAction), "Exec");
        // Nemo puts the chosen path in double quotes (Quote=double) in place of %F.
        const std::size_t token = command.find("%F");
        ASSERT_NE(token, std::string::npos) << command;
        // The path's own percent signs must not show up as a raw '%' ahead of the token, or the
        // command would be cut short there.
        ASSERT_EQ(command.find('%'), token) << "Nemo stops at the first other %: " << command;
        // The chosen path holds no $, backtick or double quote, so double quotes keep it as one
        // word.
        command.replace(token, 2, "\"" + chosen + "\"");
        EXPECT_EQ(Run(command), standIn + "\n" + chosen + "\n") << command;
    }
}

TEST_F(ExecQuotingTest, FileManagerActionHandsTheProgramItsExactPathAndTheChosenPath) {
    for (const auto& [name, folder] : awkwardFolders) {
        SCOPED_TRACE(name);
        const std::string standIn = MakeProgram(folder);
        ASSERT_TRUE(MirrorVerbs(standIn, {".txt"}));
        const std::string exec = KeyFileValue(ReadFile(fileManagerAction), "Exec");
        // Caja and PCManFM-Qt turn %% into % and %f into the chosen path, quoted as a shell word.
        std::string command;
        // Expands %% to % and %f to the quoted chosen path; any other code fails. For example,
        // '/a/100%% x' %f becomes '/a/100% x' followed by the quoted chosen path. A trailing %
        // reads the string's terminating null and also fails.
        for (std::size_t i = 0; i < exec.size(); ++i) {
            if (exec[i] != '%') {
                command += exec[i];
            } else if (exec[++i] == '%') {
                command += '%';
            } else {
                ASSERT_EQ(exec[i], 'f') << exec;
                command += ShellQuoted(chosen);
            }
        }
        EXPECT_EQ(Run(command), standIn + "\n" + chosen + "\n") << command;
    }
}

TEST_F(ExecQuotingTest, ServiceMenuHandsTheProgramItsExactPathAndTheChosenPath) {
    if (!HasCommand("gio"))
        GTEST_SKIP() << "gio is not installed";
    // A percent sign is left out: GLib looks for the program before it undoes "%%".
    for (const auto& [name, folder] : std::span(awkwardFolders).first(2)) {
        SCOPED_TRACE(name);
        const std::string standIn = MakeProgram(folder);
        ASSERT_TRUE(MirrorVerbs(standIn, {".txt"}));
        std::filesystem::remove(argumentsLog);
        // gio launch opens the service menu as an application and passes the chosen folder as its
        // file argument.
        const auto [status, output] =
            RunShell("gio launch " + ShellQuoted(serviceMenu) + " " + ShellQuoted(chosen));
        ASSERT_EQ(status, 0) << output;
        // gio starts the program without waiting for it.
        for (int wait = 0; wait < 100 && FileOrNothing(argumentsLog).empty(); ++wait)
            usleep(50'000);
        EXPECT_EQ(FileOrNothing(argumentsLog), standIn + "\n" + chosen + "\n");
    }
}

TEST_F(ExecQuotingTest, NautilusScriptOpensOneLocalItemAndRefusesOtherSelections) {
    const std::string standIn = MakeProgram(awkwardFolders[0].second);
    ASSERT_TRUE(MirrorVerbs(standIn, {".txt"}));
    const std::string inHome = "cd " + ShellQuoted(home.Path()) + " && ";
    // Without zenity and notify-send on the PATH, the message goes to stderr.
    const std::string script = "PATH=/nonexistent " + ShellQuoted(nautilusScript);
    const std::string chosenName = std::filesystem::path(chosen).filename();
    // Given only a name relative to the current folder, the script must pass the program the
    // absolute path.
    EXPECT_EQ(Run(inHome + script + " " + ShellQuoted(chosenName)), standIn + "\n" + chosen + "\n")
        << "a name relative to the folder shown";
    EXPECT_EQ(Run(script + " " + ShellQuoted(chosen)), standIn + "\n" + chosen + "\n");

    // Each of these selections must make the script exit with status 1, print its message, and
    // never start the program.
    const std::pair<const char*, std::string> refused[] = {
        {"nothing chosen", ""},
        {"two items", ShellQuoted(chosenName) + " other"},
        {"a remote item", "sftp://host/folder"},
    };
    for (const auto& [name, arguments] : refused) {
        SCOPED_TRACE(name);
        std::filesystem::remove(argumentsLog);
        const auto [status, output] = RunShell(inHome + script + " " + arguments);
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find("Ostrel Eolvert opens"), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(argumentsLog));
    }
}

} // namespace
