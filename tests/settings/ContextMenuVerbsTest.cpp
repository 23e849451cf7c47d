/*
 * Tests the routines that add and remove the Eolvert context menu verb in a temporary
 * HKEY_CLASSES_ROOT hive. They cover the folder verb under Directory, the file type verbs found
 * through each extension's default value, the cutting of a mask into extension entries, and
 * ChangeStoredMask, which moves the verbs from the old mask to the new one and stores that mask.
 * Hives are stored and compared as REGEDIT4 text through TempRegistry, so each expected string
 * fixes the exact keys, their order and their spelling. Errors come back as messages through
 * RegistryErrorOf, and a read-only hive file stands for missing rights.
 */
#include "settings/ContextMenuVerbs.h"

#include "TempRegistry.h"
#include "platform/PlatformError.h"
#include "settings/ExtensionsSetting.h"
#include "settings/StoredMaskChange.h"
#include "settings/regftyp.h"

#include <sys/stat.h>

namespace {

const std::string Program = "/opt/eol vert/eolvert";
// The program path and the %1 placeholder are each put in double quotes, so the space in "/opt/eol
// vert" does not split the command line.
const std::string Command = "\"/opt/eol vert/eolvert\" \"%1\"";
const std::string Root = "HKEY_CLASSES_ROOT";

/// HKEY_CLASSES_ROOT with .txt and .text registered to txtfile and .htm to htmlfile.
const std::string Registered = "REGEDIT4\n\n"
                               "[HKEY_CLASSES_ROOT\\.htm]\n@=\"htmlfile\"\n\n"
                               "[HKEY_CLASSES_ROOT\\.text]\n@=\"txtfile\"\n\n"
                               "[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n\n";

/// The sections of the verb "Eolvert" under the file type key `type`, with its shell key.
std::string VerbSections(const std::string& type, const std::string& shell = "Shell") {
    // The sections come in the order the hive text lists them: the type key, its shell key, the
    // verb key with the menu text, and its Command subkey, each one followed by a blank line. The
    // default shell name Shell is the spelling that adding a verb creates.
    return "[HKEY_CLASSES_ROOT\\" + type + "]\n\n[HKEY_CLASSES_ROOT\\" + type + "\\" + shell +
           "]\n\n[HKEY_CLASSES_ROOT\\" + type + "\\" + shell +
           "\\Eolvert]\n@=\"Ostrel  &Eolvert\"\n\n[HKEY_CLASSES_ROOT\\" + type + "\\" + shell +
           "\\Eolvert\\Command]\n@=\"\\\"/opt/eol vert/eolvert\\\" \\\"%1\\\"\"\n\n";
}

class ContextMenuVerbsTest : public TempRegistry {
protected:
    /// What closing the window with `newMask` in place of `oldMask` does.
    void ChangeMask(const std::string& oldMask, const std::string& newMask) {
        // Copies of the old mask and a fresh, empty extension list are passed, so the test's own
        // strings stay as they are.
        std::string storedMask = oldMask;
        std::vector<std::string> extensionList;
        ChangeStoredMask(EolvertSettingsStore(), storedMask, newMask, extensionList, Program);
    }
};

TEST(VerbCommandLine, QuotesTheProgramAndThePlaceholder) {
    EXPECT_EQ(VerbCommandLine(Program), Command);
}

TEST(RunningProgramPath, IsTheFullPathOfThisTestProgram) {
    std::string path = RunningProgramPath();
    EXPECT_TRUE(path.starts_with("/"));
    // settings_tests is the name of this test program, so a correct full path must end with it.
    EXPECT_TRUE(path.ends_with("/settings_tests"));
}

TEST(SplitExtensions, CutsTheMaskIntoEntriesAndAppendsThem) {
    const struct {
        const char* mask;
        std::vector<std::string> entries;
    } cases[] = {
        {"*.txt,*.htm", {".txt", ".htm"}},
        {"*.txt, *.htm", {".txt", ".htm"}},
        {"\t*.txt ;  *.a b \t|  ", {".txt", ".a b", ""}},
        {"*.txt;", {".txt", ""}},
        {"*.*", {"."}},
        {"*", {""}},
        {"", {}},
        {"|a?b;;*.c|", {"", "ab", "", ".c", ""}},
    };
    // The table shows the rules. Commas, semicolons and pipes separate entries. Blanks and tabs
    // around an entry go, but inner ones stay, as in ".a b". The characters * and ? are dropped,
    // so "*" gives "" and "a?b" gives "ab". A separator at the end still adds an empty entry,
    // while an empty mask adds none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // The list starts with one entry so the test shows that entries are appended and earlier
        // ones kept.
        std::vector<std::string> list{"kept"};
        SplitExtensions(c.mask, list);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        EXPECT_EQ(list, expected);
    }
}

TEST_F(ContextMenuVerbsTest, FileTypeOfExtensionReadsTheExtensionKeyOnly) {
    StoreHive(Root, Registered + "[HKEY_CLASSES_ROOT\\.bad]\n@=dword:00000001\n\n"
                                 "[HKEY_CLASSES_ROOT\\.none]\n\n"
                                 "[HKEY_CLASSES_ROOT\\Software\\.txt]\n@=\"nested\"\n\n");
    // The lookup ignores letter case: ".TXT" finds the .txt key. A key with no default value, a
    // missing key and an empty extension each give "". Only extension keys directly under the root
    // count, so Software\.txt is not read.
    EXPECT_EQ(FileTypeOfExtension(".TXT"), "txtfile");
    EXPECT_EQ(FileTypeOfExtension(".none"), "");
    EXPECT_EQ(FileTypeOfExtension(".xyz"), "");
    EXPECT_EQ(FileTypeOfExtension(""), "");
    // The message names '' because the default value has the empty name. The dword value under
    // .bad is not a string, so reading it throws.
    EXPECT_EQ(RegistryErrorOf([] { FileTypeOfExtension(".bad"); }), "Invalid data type for ''");
}

TEST_F(ContextMenuVerbsTest, TheFolderVerbIsWrittenAtStartAndItsMenuTextRestored) {
    const std::string folderVerb =
        "[HKEY_CLASSES_ROOT\\Directory]\n\n"
        "[HKEY_CLASSES_ROOT\\Directory\\shell]\n\n"
        "[HKEY_CLASSES_ROOT\\Directory\\shell\\Ostrel.Eolvert]\n"
        "@=\"Ostrel  &Eolvert\"\n\n"
        "[HKEY_CLASSES_ROOT\\Directory\\shell\\Ostrel.Eolvert\\command]\n"
        "@=\"\\\"/opt/eol vert/eolvert\\\" \\\"%1\\\"\"\n\n";
    RegisterFolderVerb(Program);
    EXPECT_EQ(Hive(Root), "REGEDIT4\n\n" + folderVerb);
    // A second call gives the same text, so registering the folder verb can be repeated without
    // adding anything.
    RegisterFolderVerb(Program);
    EXPECT_EQ(Hive(Root), "REGEDIT4\n\n" + folderVerb);

    StoreHive(Root, "REGEDIT4\n[HKEY_CLASSES_ROOT\\DIRECTORY\\Shell\\ostrel.eolvert]\n"
                    "@=\"changed by hand\"\n"
                    "[HKEY_CLASSES_ROOT\\DIRECTORY\\Shell\\ostrel.eolvert\\Command]\n"
                    "@=\"\\\"/old/eolvert\\\" \\\"%1\\\"\"\n");
    // Keys that already exist in other letter case are reused with their stored spelling, and the
    // hand-edited menu text and the old command are overwritten.
    RegisterFolderVerb(Program);
    EXPECT_EQ(Hive(Root), "REGEDIT4\n\n"
                          "[HKEY_CLASSES_ROOT\\DIRECTORY]\n\n"
                          "[HKEY_CLASSES_ROOT\\DIRECTORY\\Shell]\n\n"
                          "[HKEY_CLASSES_ROOT\\DIRECTORY\\Shell\\ostrel.eolvert]\n"
                          "@=\"Ostrel  &Eolvert\"\n\n"
                          "[HKEY_CLASSES_ROOT\\DIRECTORY\\Shell\\ostrel.eolvert\\Command]\n"
                          "@=\"\\\"/opt/eol vert/eolvert\\\" \\\"%1\\\"\"\n\n");
}

TEST_F(ContextMenuVerbsTest, AFolderVerbWhoseMenuTextIsNotATextStopsBeforeTheCommand) {
    const std::string stored = "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\Directory]\n\n"
                               "[HKEY_CLASSES_ROOT\\Directory\\shell]\n\n"
                               "[HKEY_CLASSES_ROOT\\Directory\\shell\\Ostrel.Eolvert]\n"
                               "@=hex:01\n\n";
    StoreHive(Root, stored);
    EXPECT_EQ(RegistryErrorOf([] { RegisterFolderVerb(Program); }), "Invalid data type for ''");
    // The hive is unchanged byte for byte, so no command key was added before the menu text failed
    // to read.
    EXPECT_EQ(Hive(Root), stored);
}

TEST_F(ContextMenuVerbsTest, WithoutRightsTheFolderVerbIsSkippedSilently) {
    StoreHive(Root, Registered);
    // A read-only hive file stands for missing rights. The folder verb then throws nothing and
    // writes nothing.
    chmod(HivePath(Root).c_str(), 0444);
    EXPECT_NO_THROW(RegisterFolderVerb(Program));
    EXPECT_EQ(Hive(Root), Registered);
}

// Each entry names a type key. A registered extension uses the type it maps to, and an
// unregistered one uses its name without the dot plus _auto_file. An entry without a dot is used
// as the type itself, and the lone dot gives _auto_file. Two extensions of one type write its verb
// once, and an old mask that shares a type with the new one leaves that verb in place.
TEST_F(ContextMenuVerbsTest, MaskChangesPutTheVerbsWhereTheNamingRuleSays) {
    const struct {
        const char* name;
        const char* oldMask;
        const char* newMask;
        std::string verbs;           // the sections after Registered's
        std::string verbsFirst = ""; // those that sort before them
    } cases[] = {
        {"registered type", "", "*.txt", VerbSections("txtfile")},
        {"unregistered extension", "", "*.xyz", VerbSections("xyz_auto_file")},
        {"entry without a dot", "", "txt", VerbSections("txt")},
        {"lone dot", "", "*.*", VerbSections("_auto_file")},
        {"blanks around an item are no part of it", "", "*.xyz, *.htm",
         VerbSections("htmlfile") + VerbSections("xyz_auto_file")},
        {"two extensions of one type", "", "*.txt;*.text", VerbSections("txtfile")},
        {"type in both masks keeps its verb", "*.txt,*.htm", "*.text", VerbSections("txtfile")},
        {"mask made empty", "*.txt", "", ""},
        {"empty entries write nothing", "", "*;;?|", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHive(Root, Registered);
        // A non-empty old mask first gets its verbs written, as an earlier close would have left
        // them.
        if (*c.oldMask) {
            std::vector<std::string> old;
            SplitExtensions(c.oldMask, old);
            RegisterFileTypeVerbs(old, Program);
        }
        ChangeMask(c.oldMask, c.newMask);
        // substr(10) drops the 10 characters of "REGEDIT4\n\n" from Registered, so verbsFirst can
        // go between the header and the registered sections.
        std::string expected = "REGEDIT4\n\n" + c.verbsFirst + Registered.substr(10);
        // Removing from htmlfile leaves its emptied shell key behind.
        if (std::string(c.oldMask).find(".htm") != std::string::npos)
            expected += "[HKEY_CLASSES_ROOT\\htmlfile]\n\n[HKEY_CLASSES_ROOT\\htmlfile\\Shell]\n\n";
        // Only the case whose old mask is exactly *.txt loses the txtfile verb. In the case with
        // *.txt,*.htm, .text still maps to txtfile, so that verb stays and appears in c.verbs.
        if (std::string(c.oldMask) == "*.txt")
            expected += "[HKEY_CLASSES_ROOT\\txtfile]\n\n[HKEY_CLASSES_ROOT\\txtfile\\Shell]\n\n";
        expected += c.verbs;
        EXPECT_EQ(Hive(Root), expected);
    }
}

TEST_F(ContextMenuVerbsTest, RemovingTheVerbKeepsTheOtherVerbsAndCreatesAMissingShellKey) {
    StoreHive(Root, Registered + "[HKEY_CLASSES_ROOT\\txtfile\\shell\\Eolvert\\command]\n@=\"c\"\n"
                                 "[HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command]\n@=\"o\"\n");
    std::vector<std::string> list{".txt", ".text", ".xyz", ""};
    // The Eolvert key goes with its command while the open verb stays. .text maps to txtfile as
    // well, and removing a second time changes nothing more. The unregistered .xyz still gets an
    // xyz_auto_file key with an empty shell key, and "" adds nothing.
    UnregisterFileTypeVerbs(list);
    EXPECT_EQ(Hive(Root), Registered + "[HKEY_CLASSES_ROOT\\txtfile]\n\n"
                                       "[HKEY_CLASSES_ROOT\\txtfile\\shell]\n\n"
                                       "[HKEY_CLASSES_ROOT\\txtfile\\shell\\open]\n\n"
                                       "[HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command]\n"
                                       "@=\"o\"\n\n"
                                       "[HKEY_CLASSES_ROOT\\xyz_auto_file]\n\n"
                                       "[HKEY_CLASSES_ROOT\\xyz_auto_file\\shell]\n\n");
}

TEST_F(ContextMenuVerbsTest, FileTypesThatNameNoKeyTouchNothingAtTheRoot) {
    const std::string stored = "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\Shell]\n\n"
                               "[HKEY_CLASSES_ROOT\\Shell\\Eolvert]\n@=\"not ours\"\n\n";
    StoreHive(Root, stored);
    // For each of these names, adding and then removing leaves the hive exactly as stored, so the
    // Shell\Eolvert key at the root, which is not this program's, is never touched.
    for (const char* fileType : {"", "\\", "a\\", "\\a"}) {
        SCOPED_TRACE(fileType);
        AddFileTypeVerb(fileType, "Eolvert", "Ostrel  &Eolvert", Command);
        RemoveFileTypeVerb(fileType, "Eolvert");
        EXPECT_EQ(Hive(Root), stored);
    }
}

TEST_F(ContextMenuVerbsTest, AnEmptyVerbNameIsReplacedByTheCaption) {
    // With an empty verb name, the caption names the verb key and also gives its menu text.
    AddFileTypeVerb(".xyz", "", "Caption", "cmd");
    EXPECT_EQ(Hive(Root), "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\xyz_auto_file]\n\n"
                          "[HKEY_CLASSES_ROOT\\xyz_auto_file\\Shell]\n\n"
                          "[HKEY_CLASSES_ROOT\\xyz_auto_file\\Shell\\Caption]\n@=\"Caption\"\n\n"
                          "[HKEY_CLASSES_ROOT\\xyz_auto_file\\Shell\\Caption\\Command]\n"
                          "@=\"cmd\"\n\n");
}

TEST_F(ContextMenuVerbsTest, WithoutRightsAddingFailsAndRemovingIsSilent) {
    StoreHive(Root, Registered + "[HKEY_CLASSES_ROOT\\txtfile\\Shell\\Eolvert]\n");
    chmod(HivePath(Root).c_str(), 0444);
    const std::string before = Hive(Root);
    std::vector<std::string> list{".txt"};
    // With the hive read-only, removing throws nothing, while registering throws at the first
    // value it sets. In both cases the hive text stays as it was.
    EXPECT_NO_THROW(UnregisterFileTypeVerbs(list));
    EXPECT_EQ(RegistryErrorOf([&] { RegisterFileTypeVerbs(list, Program); }),
              "Failed to set data for ''");
    EXPECT_EQ(Hive(Root), before);
}

// Where an error stops a change of the mask decides whether the next close repeats it: only an
// error while the old verbs go leaves the old mask in place.
TEST_F(ContextMenuVerbsTest, AMaskChangeStoppedByAnErrorTakesTheNewMaskOnlyOnceTheOldVerbsAreGone) {
    const struct {
        const char* name;
        const char* oldMask;
        const char* newMask;
        const char* maskAfter;
        const char* saved;
    } cases[] = {
        {"error while the old verbs go", "*.bad", "*.txt", "*.bad", DefaultMask.c_str()},
        {"error while the new verbs come", "*.txt", "*.bad", "*.bad", "*.bad"},
    };
    // In the first case .bad is in the old mask, so removing its verb fails: storedMask stays
    // *.bad and nothing is saved, so loading gives DefaultMask. In the second case the old verbs
    // are already gone, so storedMask holds *.bad and it is saved even though registering its
    // verbs failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHive(Root, Registered + "[HKEY_CLASSES_ROOT\\.bad]\n@=dword:00000001\n");
        // The user hive holds no mask, so LoadExtensions can only find one that ChangeStoredMask
        // saved.
        StoreHive("HKEY_CURRENT_USER", "REGEDIT4\n");
        std::string storedMask = c.oldMask;
        std::vector<std::string> extensionList;
        EXPECT_EQ(RegistryErrorOf([&] {
                      ChangeStoredMask(EolvertSettingsStore(), storedMask, c.newMask,
                                       extensionList, Program);
                  }),
                  "Invalid data type for ''");
        EXPECT_EQ(storedMask, c.maskAfter);
        EXPECT_EQ(LoadExtensions(EolvertSettingsStore()), c.saved);
    }
}

} // namespace
