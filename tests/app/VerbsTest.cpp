/*
 * Tests how the window keeps file-manager verbs in a temporary registry. Each start rewrites the
 * folder verb under Directory\shell with the running program's command line. A close with an
 * unchanged mask touches no key. A close with a changed mask stores the mask, then moves the verb
 * to the file types its extensions map to. Each test seeds the hives with StoreHive before Open,
 * types into Edit1 through SetMask, closes the form and reads the keys back through ClassesValue
 * and StoredMask.
 */
#include "FormDoubles.h"
#include "platform/Registry.h"
#include "settings/ContextMenuVerbs.h"
#include "settings/ExtensionsSetting.h"

#include <QLineEdit>
#include <optional>
#include <sys/stat.h>

namespace {

// Hive names as StoreHive, Hive and HivePath take them.
const char* const CurrentUser = "HKEY_CURRENT_USER";
const char* const ClassesRoot = "HKEY_CLASSES_ROOT";

/// .txt registered to txtfile and .htm to htmlfile; txtfile carries the verb of an older copy.
const std::string Registered = "REGEDIT4\n\n"
                               "[HKEY_CLASSES_ROOT\\.htm]\n@=\"htmlfile\"\n\n"
                               "[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n\n"
                               "[HKEY_CLASSES_ROOT\\txtfile\\Shell\\Eolvert]\n"
                               "@=\"Ostrel  &Eolvert\"\n\n"
                               "[HKEY_CLASSES_ROOT\\txtfile\\Shell\\Eolvert\\Command]\n"
                               "@=\"old command\"\n\n";
// The user's stored mask, "*.txt", matches the verb that Registered already puts on txtfile, so a
// start with both hives seeded begins consistent.
const std::string StoredTxt =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert\\General]\n"
    "\"Extensions\"=\"*.txt\"\n";

/// The default value of `key` under HKEY_CLASSES_ROOT; none when there is no such key.
std::optional<std::string> ClassesValue(const std::string& key) {
    // A failed read-only open is taken as a missing key, which the tests compare against
    // std::nullopt.
    TRegistry registry;
    registry.SetRootKey(RegistryRoot::ClassesRoot);
    if (!registry.OpenKeyReadOnly(key))
        return std::nullopt;
    // The empty value name selects the key's default value.
    return registry.ReadString("");
}

std::string StoredMask() {
    // Reads the mask back through the same loader and store the program uses, so the comparison
    // goes through the program's own format.
    return LoadExtensions(EolvertSettingsStore());
}

class VerbsTest : public FormTest {
protected:
    // Edit1 holds the extensions mask that a close compares with the stored one.
    void SetMask(const char* mask) { Find<QLineEdit>("Edit1")->setText(mask); }

    // The exact value expected in every Command key, built from the path of the running test
    // binary.
    const std::string command = VerbCommandLine(RunningProgramPath());
};

TEST_F(VerbsTest, EveryStartPutsTheFolderVerbRight) {
    // Both the caption and the command are seeded wrong, so passing shows that a start rewrites an
    // existing verb rather than only creating a missing one.
    StoreHive(ClassesRoot, "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\Directory\\shell\\Ostrel.Eolvert]\n"
                           "@=\"changed by hand\"\n\n"
                           "[HKEY_CLASSES_ROOT\\Directory\\shell\\Ostrel.Eolvert\\command]\n"
                           "@=\"/moved/away/eolvert \\\"%1\\\"\"\n");
    Open();
    EXPECT_EQ(ClassesValue("Directory\\shell\\Ostrel.Eolvert"), "Ostrel  &Eolvert");
    EXPECT_EQ(ClassesValue("Directory\\shell\\Ostrel.Eolvert\\command"), command);
}

TEST_F(VerbsTest, ClosingWithTheMaskUnchangedTouchesNoKey) {
    StoreHive(ClassesRoot, Registered);
    Open();
    // The snapshot is taken after Open because the start itself writes the folder verb; only what
    // the close does is compared.
    const std::string classesAfterStart = Hive(ClassesRoot);
    // With nothing stored, the text the window shows at start counts as unchanged, so retyping it
    // must neither write verbs nor store the mask.
    SetMask("*.txt,*.htm");
    EXPECT_TRUE(form->close());

    EXPECT_EQ(Hive(ClassesRoot), classesAfterStart);
    EXPECT_EQ(Hive(CurrentUser), "") << "the mask must not be stored";
}

TEST_F(VerbsTest, ClosingWithAChangedMaskMovesTheVerbsToItsFileTypes) {
    // "*.htm" moves the verb from txtfile to htmlfile. "*.TXT" differs from the stored "*.txt"
    // only in case, so the verb stays on txtfile but is rewritten.
    const struct {
        const char* name;
        const char* mask;
        bool txtVerb;
        bool htmVerb;
    } cases[] = {
        {"another extension", "*.htm", false, true},
        {"only the letter case differs", "*.TXT", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHive(ClassesRoot, Registered);
        StoreHive(CurrentUser, StoredTxt);
        Open();
        SetMask(c.mask);
        EXPECT_TRUE(form->close());

        EXPECT_TRUE(errorBox->Reports.empty());
        EXPECT_EQ(StoredMask(), c.mask);
        // Turns a case's flag into the expected key value: present gives the value, absent gives
        // std::nullopt.
        const auto verb = [](bool present, const std::string& value) {
            return present ? std::optional<std::string>(value) : std::nullopt;
        };
        EXPECT_EQ(ClassesValue("txtfile\\Shell\\Eolvert"), verb(c.txtVerb, "Ostrel  &Eolvert"));
        // For the "*.TXT" case this also shows that the seeded "old command" was replaced by the
        // current command line.
        EXPECT_EQ(ClassesValue("txtfile\\Shell\\Eolvert\\Command"), verb(c.txtVerb, command));
        EXPECT_EQ(ClassesValue("htmlfile\\Shell\\Eolvert"), verb(c.htmVerb, "Ostrel  &Eolvert"));
        EXPECT_EQ(ClassesValue("htmlfile\\Shell\\Eolvert\\Command"), verb(c.htmVerb, command));
    }
}

TEST_F(VerbsTest, VerbThatCannotBeWrittenKeepsTheWindowOpenOnceAndTheNextCloseGoesThrough) {
    // The file types' root grants nobody write permission: no verb can be written there.
    StoreHive(ClassesRoot, Registered);
    StoreHive(CurrentUser, StoredTxt);
    // The permission is dropped only after seeding, since StoreHive itself must write the hive.
    chmod(HivePath(ClassesRoot).c_str(), 0444);
    Open();
    SetMask("*.htm");

    // The first close is refused and reported, and the window stays visible.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(errorBox->Reports.size(), 1u);
    EXPECT_EQ(errorBox->Reports[0].Caption.toStdString(), "Eolvert  v1.0");
    // '' is the default value's empty name, the value the failing write targeted.
    EXPECT_EQ(errorBox->Reports[0].Text.toStdString(), "Failed to set data for ''");
    // The mask is already stored, so the next close sees no change and does not retry the verbs.
    EXPECT_EQ(StoredMask(), "*.htm") << "the mask is stored before the verbs are added";

    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    // The count stays at one because the second close reports nothing.
    EXPECT_EQ(errorBox->Reports.size(), 1u);
    // The hive still equals the seed: neither the start's folder verb nor the close's verbs
    // landed, and the start's failure was not reported.
    EXPECT_EQ(Hive(ClassesRoot), Registered);
}

} // namespace
