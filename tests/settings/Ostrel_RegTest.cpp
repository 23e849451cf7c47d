/*
 * Tests TOstrel_Registry against a registry kept as one REGEDIT4-style text file per root key,
 * which TempRegistry places in a fresh configuration folder for each test. Each test builds a
 * store, reads or writes through it, and then checks the hive text directly or reads the values
 * back. The tests cover the default identity and where values land, how Section is derived from
 * Company and ApplicationName, switching root keys, when ReadSetting falls back to its default,
 * read-only access, writing without creating keys, and rejected value types. RegistryErrorOf turns
 * an ERegistryException into its message, so a failure can be compared as a plain string.
 */
#include "settings/Ostrel_Reg.h"

#include "TempRegistry.h"
#include "platform/PlatformError.h"

#include <sys/stat.h>

namespace {

// Adds nothing to TempRegistry, so every test starts with no hive files at all.
class Ostrel_RegistryTest : public TempRegistry {};

TEST_F(Ostrel_RegistryTest, ANewStoreKeepsItsSettingsUnderTheTestKeyOfTheCurrentUser) {
    TOstrel_Registry store;
    EXPECT_EQ(store.ApplicationName(), "Test");
    EXPECT_EQ(store.Company(), "Ostrel");
    EXPECT_EQ(store.RootKey(), rkHKEY_CURRENT_USER);
    EXPECT_EQ(store.Section(), "Software\\Ostrel\\Test");
    store.WriteSetting("General", "v", "x", true);
    // A single write creates every key on the path, each as its own section followed by a blank
    // line, and the value goes under the deepest key.
    EXPECT_EQ(Hive("HKEY_CURRENT_USER"), "REGEDIT4\n\n"
                                         "[HKEY_CURRENT_USER\\Software]\n\n"
                                         "[HKEY_CURRENT_USER\\Software\\Ostrel]\n\n"
                                         "[HKEY_CURRENT_USER\\Software\\Ostrel\\Test]\n\n"
                                         "[HKEY_CURRENT_USER\\Software\\Ostrel\\Test\\General]\n"
                                         "\"v\"=\"x\"\n\n");
    EXPECT_EQ(store.ReadSetting("General", "v", "default"), "x");
}

TEST_F(Ostrel_RegistryTest, SectionFollowsCompanyAndApplicationName) {
    TOstrel_Registry store;
    // All steps run in order on one store. An empty Company or ApplicationName leaves Section
    // unchanged, and SetSection replaces it outright. A later SetApplicationName rebuilds Section
    // from the Company that was kept, so after Section := "Software\\Other", setting "App" gives
    // "Software\\X\\App".
    const struct {
        const char* property;
        const char* value;
        const char* section;
    } steps[] = {
        {"ApplicationName", "Eolvert", "Software\\Ostrel\\Eolvert"},
        {"Company", "X", "Software\\X\\Eolvert"},
        {"Company", "", "Software\\X\\Eolvert"},
        {"ApplicationName", "", "Software\\X\\Eolvert"},
        {"Section", "Software\\Other", "Software\\Other"},
        {"Section", "", "Software\\Other"},
        {"ApplicationName", "App", "Software\\X\\App"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.property) + " := " + step.value);
        if (std::string(step.property) == "ApplicationName")
            store.SetApplicationName(step.value);
        else if (std::string(step.property) == "Company")
            store.SetCompany(step.value);
        else
            store.SetSection(step.value);
        EXPECT_EQ(store.Section(), step.section);
    }
    // The empty values set along the way did not clear the stored names.
    EXPECT_EQ(store.Company(), "X");
    EXPECT_EQ(store.ApplicationName(), "App");
}

TEST_F(Ostrel_RegistryTest, RootKeyMovesReadsAndWritesBetweenRoots) {
    TOstrel_Registry store;
    store.SetRootKey(rkHKEY_LOCAL_MACHINE);
    store.WriteSetting("General", "v", "machine", true);
    // Each root has its own hive file, so writing under the local machine root creates no
    // current-user hive.
    EXPECT_FALSE(HiveExists("HKEY_CURRENT_USER"));
    EXPECT_EQ(store.ReadSetting("General", "v", "absent"), "machine");
    store.SetRootKey(rkHKEY_CURRENT_USER);
    // The current-user root holds no value yet, so the default comes back.
    EXPECT_EQ(store.ReadSetting("General", "v", "absent"), "absent");
    store.WriteSetting("General", "v", "user", true);
    EXPECT_EQ(store.ReadSetting("General", "v", "absent"), "user");
    store.SetRootKey(rkHKEY_LOCAL_MACHINE);
    EXPECT_EQ(store.ReadSetting("General", "v", "absent"), "machine");
}

// The hive is written directly, so the reads below see values that no store ever wrote.
TEST_F(Ostrel_RegistryTest, ReadSettingGivesTheDefaultOnlyForAMissingKeyOrValue) {
    StoreHive("HKEY_CURRENT_USER",
              "REGEDIT4\n"
              "[HKEY_CURRENT_USER\\Software\\Ostrel\\Test\\General]\n"
              "\"empty\"=\"\"\n\"text\"=\"t\"\n\"expand\"=hex(2):25,61,25,00\n");
    const std::string before = Hive("HKEY_CURRENT_USER");
    TOstrel_Registry store;
    const struct {
        const char* subkey;
        const char* name;
        const char* result;
    } cases[] = {
        {"General", "empty", ""},       {"General", "TEXT", "t"},
        {"General", "expand", "%a%"},   {"General", "missing", "default"},
        {"Missing", "text", "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subkey) + "/" + c.name);
        EXPECT_EQ(store.ReadSetting(c.subkey, c.name, "default"), c.result);
    }
    // The hive text is compared before and after, which shows the reads left the file untouched.
    EXPECT_EQ(Hive("HKEY_CURRENT_USER"), before) << "a read never writes";
}

TEST_F(Ostrel_RegistryTest, ASettingTheUserMayNotWriteCountsAsAbsent) {
    StoreHive("HKEY_LOCAL_MACHINE", "REGEDIT4\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Ostrel\\Test\\General]\n"
                                    "\"v\"=\"stored\"\n");
    // With the hive file made unwritable, ReadSetting treats the value as absent, while
    // ReadSettingReadOnly still reads it.
    chmod(HivePath("HKEY_LOCAL_MACHINE").c_str(), 0444);
    TOstrel_Registry store;
    store.SetRootKey(rkHKEY_LOCAL_MACHINE);
    EXPECT_EQ(store.ReadSetting("General", "v", "default"), "default");
    EXPECT_EQ(store.ReadSettingReadOnly("General", "v", "default"), "stored")
        << "read-only access reads it";
    EXPECT_EQ(store.ReadSettingReadOnly("General", "missing", "default"), "default");
    // The write failure is reported against the value name, not the key.
    EXPECT_EQ(RegistryErrorOf([&] { store.WriteSetting("General", "v", "x", true); }),
              "Failed to set data for 'v'");
}

TEST_F(Ostrel_RegistryTest, WriteSettingWithoutCreatingFailsOnAMissingKeyAndCreatesNothing) {
    TOstrel_Registry store;
    // With create set to false, a missing key makes the write fail, and no hive file appears.
    EXPECT_EQ(RegistryErrorOf([&] { store.WriteSetting("General", "Extensions", "x", false); }),
              "Failed to set data for 'Extensions'");
    EXPECT_FALSE(HiveExists("HKEY_CURRENT_USER"));
    store.WriteSetting("General", "Extensions", "x", true);
    // Once the key exists, a write with create set to false overwrites the value.
    store.WriteSetting("General", "Extensions", "y", false);
    EXPECT_EQ(store.ReadSetting("General", "Extensions", ""), "y");
}

TEST_F(Ostrel_RegistryTest, AValueThatIsNotATextFailsToRead) {
    StoreHive("HKEY_CURRENT_USER", "REGEDIT4\n"
                                   "[HKEY_CURRENT_USER\\Software\\Ostrel\\Test\\General]\n"
                                   "\"Extensions\"=dword:00000001\n");
    TOstrel_Registry store;
    // A dword value is an error for ReadSetting; it does not fall back to the default.
    EXPECT_EQ(RegistryErrorOf([&] { store.ReadSetting("General", "Extensions", "d"); }),
              "Invalid data type for 'Extensions'");
}

} // namespace
