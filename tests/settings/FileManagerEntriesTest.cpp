// The entries that Linux file managers read follow the verbs in the registry whenever the verb
// routines change them.

#include "DesktopEntryValue.h"
#include "TempRegistry.h"
#include "settings/ContextMenuVerbs.h"
#include "settings/ExtensionsSetting.h"

#include <sys/stat.h>

namespace {

const std::string Program = "/opt/eol vert/eolvert";
const std::string Root = "HKEY_CLASSES_ROOT";
const std::string Registered = "REGEDIT4\n\n"
                               "[HKEY_CLASSES_ROOT\\.bad]\n@=dword:00000001\n\n"
                               "[HKEY_CLASSES_ROOT\\.htm]\n@=\"htmlfile\"\n\n"
                               "[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n\n";
const std::string TxtVerb = "[HKEY_CLASSES_ROOT\\txtfile\\Shell\\Eolvert\\Command]\n@=\"c\"\n\n";

class FileManagerEntriesTest : public TempRegistry {
protected:
    /// The MimeType value of the desktop entry, after checking that the service menu lists the
    /// same; "absent" when neither file exists.
    std::string MimeTypes() {
        const std::string listed = MimeTypesOf(dataHome / "applications/eolvert.desktop");
        EXPECT_EQ(MimeTypesOf(dataHome / "kio/servicemenus/eolvert.desktop"), listed);
        return listed;
    }

    /// What closing the window with `newMask` in place of `oldMask` does.
    void Close(const std::string& oldMask, const std::string& newMask) {
        std::vector<std::string> extensionList;
        SplitExtensions(oldMask, extensionList);
        UnregisterFileTypeVerbs(extensionList, Program);
        SaveExtensions(EolvertSettingsStore(), newMask);
        extensionList.clear();
        SplitExtensions(newMask, extensionList);
        RegisterFileTypeVerbs(extensionList, Program);
    }

    void StoreMask(const std::string& mask) {
        StoreHive("HKEY_CURRENT_USER",
                  "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert\\General]\n"
                  "\"Extensions\"=\"" +
                      mask + "\"\n");
    }

private:
    static std::string MimeTypesOf(const std::string& path) {
        if (!std::filesystem::exists(path))
            return "absent";
        return DesktopEntryValue(ReadFile(path), "MimeType");
    }
};

TEST_F(FileManagerEntriesTest, StartsAndMaskChangesBringTheEntriesInLine) {
    StoreHive(Root, Registered);
    RegisterFolderVerb(Program);
    EXPECT_EQ(MimeTypes(), "inode/directory;") << "the first start's mask has no verbs yet";
    const std::string entry = ReadFile(dataHome / "applications/eolvert.desktop");
    EXPECT_NE(entry.find("\nExec=\"/opt/eol vert/eolvert\" %f\n"), std::string::npos) << entry;

    Close(DefaultMask, "*.txt,*.md");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/plain;text/markdown;");
    Close("*.txt,*.md", "*.HTM");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/html;");
    RegisterFolderVerb(Program);
    EXPECT_EQ(MimeTypes(), "inode/directory;text/html;");
    Close("*.HTM", "");
    EXPECT_EQ(MimeTypes(), "inode/directory;");
}

TEST_F(FileManagerEntriesTest, AStartListsWhatTheRegistryHolds) {
    const struct {
        const char* name;
        std::string classes;
        const char* storedMask; // nullptr for none
        bool classesWritable;
        const char* mimeTypes;
    } cases[] = {
        {"stored mask with its verbs", Registered + TxtVerb, "*.txt", true,
         "inode/directory;text/plain;"},
        {"mask edited by hand: its types carry no verb", Registered + TxtVerb, "*.htm", true,
         "inode/directory;"},
        {"entry whose type cannot be read", Registered + TxtVerb, "*.bad;*.txt", true,
         "inode/directory;text/plain;"},
        {"folder verb that cannot be written", Registered + TxtVerb, "*.txt", false, "text/plain;"},
        {"nothing to list", Registered, nullptr, false, "absent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHive(Root, c.classes);
        chmod(HivePath(Root).c_str(), c.classesWritable ? 0644 : 0444);
        std::filesystem::remove(HivePath("HKEY_CURRENT_USER"));
        if (c.storedMask)
            StoreMask(c.storedMask);
        RegisterFolderVerb(Program);
        EXPECT_EQ(MimeTypes(), c.mimeTypes);
    }
}

TEST_F(FileManagerEntriesTest, ARunThatEndsInAnErrorLeavesTheEntriesInLineWithWhatItDid) {
    StoreHive(Root, Registered);
    RegisterFolderVerb(Program);
    EXPECT_EQ(RegistryErrorOf([this] { Close(DefaultMask, "*.txt,*.bad,*.htm"); }),
              "Invalid data type for ''");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/plain;") << "*.htm was never reached";
}

TEST_F(FileManagerEntriesTest, ARegistryThatCannotBeReadLeavesTheEntriesAsTheyWere) {
    StoreHive(Root, Registered + TxtVerb);
    StoreMask("*.txt");
    RegisterFolderVerb(Program);
    StoreHive(Root, "not a registry\n");
    EXPECT_NE(RegistryErrorOf([] { RegisterFolderVerb(Program); }), "");
    EXPECT_EQ(MimeTypes(), "inode/directory;text/plain;");
}

} // namespace
