// The entries that Linux file managers read follow the verbs in the registry whenever the verb
// routines change them.

#include "TempRegistry.h"
#include "platform/PlatformError.h"
#include "settings/ContextMenuVerbs.h"
#include "settings/ExtensionsSetting.h"
#include "settings/StoredMaskChange.h"

#include <sys/stat.h>

namespace {

const std::string Program = "/opt/eol vert/eolvert";
const std::string Root = "HKEY_CLASSES_ROOT";
// The dword default value of .bad is not a string, so reading the type of .bad fails. The cases
// below use it as the entry whose type cannot be read.
const std::string Registered = "REGEDIT4\n\n"
                               "[HKEY_CLASSES_ROOT\\.bad]\n@=dword:00000001\n\n"
                               "[HKEY_CLASSES_ROOT\\.htm]\n@=\"htmlfile\"\n\n"
                               "[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n\n";
// A txtfile verb that exists is enough for text/plain to be listed in the start cases below. Its
// command "c" is not this program's.
const std::string TxtVerb = "[HKEY_CLASSES_ROOT\\txtfile\\Shell\\Eolvert\\Command]\n@=\"c\"\n\n";

class FileManagerEntriesTest : public TempRegistry {
protected:
    /// What closing the window with `newMask` in place of `oldMask` does.
    void Close(const std::string& oldMask, const std::string& newMask) {
        std::string storedMask = oldMask;
        std::vector<std::string> extensionList;
        ChangeStoredMask(EolvertSettingsStore(), storedMask, newMask, extensionList, Program);
    }

    // Writes the mask into a user hive that replaces any hive stored before, as if it had been
    // saved earlier. The mask goes between quotes with no escaping, so it must hold no quote or
    // backslash.
    void StoreMask(const std::string& mask) {
        StoreHive("HKEY_CURRENT_USER",
                  "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert\\General]\n"
                  "\"Extensions\"=\"" +
                      mask + "\"\n");
    }
};

TEST_F(FileManagerEntriesTest, StartsAndMaskChangesBringTheEntriesInLine) {
    StoreHive(Root, Registered);
    RegisterFolderVerb(Program);
    // Each entry lists inode/directory for the folder verb first. The types of the stored mask
    // follow in mask order, each mapped to its MIME type, as the later expectations show.
    EXPECT_EQ(MimeTypes(), "inode/directory;") << "the first start's mask has no verbs yet";
    const std::string entry = ReadFile(serviceMenu);
    // The entry's Exec line keeps the program path in quotes and uses %f where the registry
    // command uses %1.
    EXPECT_NE(entry.find("\nExec=\"/opt/eol vert/eolvert\" %f\n"), std::string::npos) << entry;

    Close(DefaultMask, "*.txt,*.md");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/plain;text/markdown;");
    Close("*.txt,*.md", "*.HTM");
    // Letter case in the mask does not matter: *.HTM gives text/html, and the .txt and .md types
    // of the previous close are gone.
    EXPECT_EQ(MimeTypes(), "inode/directory;text/html;");
    RegisterFolderVerb(Program);
    EXPECT_EQ(MimeTypes(), "inode/directory;text/html;");
    Close("*.HTM", "");
    EXPECT_EQ(MimeTypes(), "inode/directory;");
}

// With classesWritable false the hive file is made read-only. "absent" is the listing expected
// when no entry was written at all.
struct StartCase {
    const char* name;
    std::string classes;
    const char* storedMask; // nullptr for none
    bool classesWritable;
    const char* mimeTypes;
};

// Only types of the stored mask that carry a verb are listed. The unreadable .bad is skipped while
// .txt still counts. A read-only hive leaves out inode/directory but keeps text/plain from the
// stored verb. With no mask and a read-only hive, nothing is written.
const StartCase startCases[] = {
    {"stored mask with its verbs", Registered + TxtVerb, "*.txt", true,
     "inode/directory;text/plain;"},
    {"mask edited by hand: its types carry no verb", Registered + TxtVerb, "*.htm", true,
     "inode/directory;"},
    {"entry whose type cannot be read", Registered + TxtVerb, "*.bad;*.txt", true,
     "inode/directory;text/plain;"},
    {"folder verb that cannot be written", Registered + TxtVerb, "*.txt", false, "text/plain;"},
    {"nothing to list", Registered, nullptr, false, "absent"},
};

// Each case starts from a registry and a data folder of its own.
class AStartListsWhatTheRegistryHolds : public FileManagerEntriesTest,
                                        public ::testing::WithParamInterface<StartCase> {};

TEST_P(AStartListsWhatTheRegistryHolds, InTheEntries) {
    const StartCase& c = GetParam();
    SCOPED_TRACE(c.name);
    StoreHive(Root, c.classes);
    // ASSERT stops the case here, because a failed chmod would make the expected listing
    // meaningless.
    ASSERT_EQ(chmod(HivePath(Root).c_str(), c.classesWritable ? 0644 : 0444), 0);
    if (c.storedMask)
        StoreMask(c.storedMask);
    RegisterFolderVerb(Program);
    EXPECT_EQ(MimeTypes(), c.mimeTypes);
}

INSTANTIATE_TEST_SUITE_P(Cases, AStartListsWhatTheRegistryHolds, ::testing::ValuesIn(startCases));

TEST_F(FileManagerEntriesTest, ARunThatEndsInAnErrorLeavesTheEntriesInLineWithWhatItDid) {
    StoreHive(Root, Registered);
    RegisterFolderVerb(Program);
    // The close registers .txt, then throws at .bad before .htm is reached.
    EXPECT_EQ(RegistryErrorOf([this] { Close(DefaultMask, "*.txt,*.bad,*.htm"); }),
              "Invalid data type for ''");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/plain;") << "*.htm was never reached";
}

TEST_F(FileManagerEntriesTest, AGroupOfChangesReachesTheFilesOnlyWhenItCommits) {
    StoreHive(Root, Registered);
    RegisterFolderVerb(Program);
    const std::string classes = Hive(Root);
    const std::string action = ReadFile(nemoAction);
    {
        // While changes lives, neither the registry, the saved mask nor the Nemo action file
        // changes. Commit applies all of them, as the checks after the block show.
        VerbChanges changes(Program);
        std::vector<std::string> extensionList;
        SplitExtensions("*.txt,*.md", extensionList);
        SaveExtensions(EolvertSettingsStore(), "*.txt,*.md");
        RegisterFileTypeVerbs(extensionList, Program);
        EXPECT_EQ(Hive(Root), classes);
        EXPECT_FALSE(HiveExists("HKEY_CURRENT_USER"));
        EXPECT_EQ(ReadFile(nemoAction), action);
        changes.Commit();
    }
    EXPECT_NE(Hive(Root).find("[HKEY_CLASSES_ROOT\\txtfile\\Shell\\Eolvert\\Command]"),
              std::string::npos);
    EXPECT_EQ(LoadExtensions(EolvertSettingsStore()), "*.txt,*.md");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/plain;text/markdown;");
}

TEST_F(FileManagerEntriesTest, ARegistryThatCannotBeReadLeavesTheEntriesAsTheyWere) {
    StoreHive(Root, Registered + TxtVerb);
    StoreMask("*.txt");
    RegisterFolderVerb(Program);
    // Replacing the hive with text that is not a registry makes the next start throw. The entries
    // from the earlier start must stay as they were.
    StoreHive(Root, "not a registry\n");
    EXPECT_NE(RegistryErrorOf([] { RegisterFolderVerb(Program); }), "");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/plain;");
}

} // namespace

class RemoveVerbsTest : public FileManagerEntriesTest {
protected:
    /// Runs RemoveVerbs; what it reported, and its error ("" for none).
    std::pair<std::vector<std::string>, std::string> Remove() {
        std::vector<std::string> removed;
        std::string error;
        try {
            RemoveVerbs([&](const std::string& name) { removed.push_back(name); });
        } catch (const EPlatformError& e) {
            error = e.what();
        }
        return {removed, error};
    }
};

TEST_F(RemoveVerbsTest, RemovesTheEntriesAndTheVerbsOfTheStoredMaskOnly) {
    const std::string others = "[HKEY_CLASSES_ROOT\\Shell\\Eolvert]\n@=\"not ours\"\n\n"
                               "[HKEY_CLASSES_ROOT\\mdfile\\Shell\\Eolvert\\Command]\n"
                               "@=\"of a mask stored before\"\n\n"
                               "[HKEY_CLASSES_ROOT\\txtfile\\Shell\\open\\Command]\n@=\"o\"\n\n";
    StoreHive(Root, Registered + others);
    RegisterFolderVerb(Program);
    // The mask gives txtfile once, although .txt appears twice with different case, and gives
    // xyz_auto_file. The "*" entry adds nothing.
    Close(DefaultMask, "*.txt,*.TXT;*.xyz,*");

    const auto [removed, error] = Remove();
    EXPECT_EQ(error, "");
    std::vector<std::string> expected = entryFiles;
    expected.insert(expected.end(), {
                                        "HKEY_CLASSES_ROOT\\Directory\\shell\\Ostrel.Eolvert",
                                        "HKEY_CLASSES_ROOT\\txtfile\\Shell\\Eolvert",
                                        "HKEY_CLASSES_ROOT\\xyz_auto_file\\Shell\\Eolvert",
                                    });
    // The entry files are reported first, then the folder verb, then one verb for each type of the
    // stored mask. The mdfile verb, the open verb of txtfile and the Shell\Eolvert key at the root
    // are not part of the stored mask, so they stay.
    EXPECT_EQ(removed, expected);
    for (const std::string& file : entryFiles)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    const std::string hive = Hive(Root);
    for (const char* kept : {"[HKEY_CLASSES_ROOT\\Shell\\Eolvert]",
                             "[HKEY_CLASSES_ROOT\\mdfile\\Shell\\Eolvert\\Command]",
                             "[HKEY_CLASSES_ROOT\\txtfile\\Shell\\open\\Command]"})
        EXPECT_NE(hive.find(kept), std::string::npos) << kept;
    EXPECT_EQ(hive.find("Ostrel.Eolvert"), std::string::npos) << hive;
    EXPECT_EQ(hive.find("txtfile\\Shell\\Eolvert"), std::string::npos) << hive;

    // A second removal reports nothing and throws nothing.
    EXPECT_EQ(Remove(), std::pair(std::vector<std::string>{}, std::string()));
    EXPECT_EQ(Hive(Root), hive) << "a second removal finds nothing and creates nothing";
}

TEST_F(RemoveVerbsTest, AVerbThatMayNotBeDeletedIsAnErrorAfterTheEntriesAreGone) {
    StoreHive(Root, Registered);
    RegisterFolderVerb(Program);
    const std::string hive = Hive(Root);
    chmod(HivePath(Root).c_str(), 0444);

    // With the hive read-only, the entry files are still removed and reported. Deleting the folder
    // verb key then throws, and the hive stays unchanged.
    const auto [removed, error] = Remove();
    EXPECT_EQ(removed, entryFiles);
    EXPECT_EQ(error, "Cannot remove key HKEY_CLASSES_ROOT\\Directory\\shell\\Ostrel.Eolvert");
    EXPECT_EQ(Hive(Root), hive);
}
