/*
 * Tests LoadExtensions and SaveExtensions, which keep the extension mask as the string value
 * Extensions under Software\Ostrel\Eolvert\General in HKEY_CURRENT_USER, through the store
 * EolvertSettingsStore sets up. Loading gives *.txt,*.htm when the hive or the value is missing,
 * and creates no hive while doing so. Saving creates each key on the path and keeps the mask
 * exactly as typed, with quotes and backslashes escaped in the hive text.
 */
#include "settings/ExtensionsSetting.h"

#include "TempRegistry.h"
#include "platform/PlatformError.h"

namespace {

/// The store as the main window configures it.
class ExtensionsSettingTest : public TempRegistry {
protected:
    TOstrel_Registry store = EolvertSettingsStore();
};

TEST_F(ExtensionsSettingTest, TheFirstStartReadsTheDefaultMaskAndCreatesNothing) {
    EXPECT_EQ(LoadExtensions(store), "*.txt,*.htm");
    EXPECT_FALSE(HiveExists("HKEY_CURRENT_USER"));
}

TEST_F(ExtensionsSettingTest, AKeyWithoutTheValueGivesTheDefaultMask) {
    StoreHive("HKEY_CURRENT_USER",
              "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert\\General]\n"
              "\"Other\"=\"x\"\n");
    EXPECT_EQ(LoadExtensions(store), "*.txt,*.htm");
}

TEST_F(ExtensionsSettingTest, SaveCreatesTheKeysAndStoresTheMaskAsTyped) {
    const std::string mask = " *.a ; *.b|*.c,,\"q\"\\ *.ü";
    SaveExtensions(store, mask);
    EXPECT_EQ(Hive("HKEY_CURRENT_USER"),
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Ostrel]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert\\General]\n"
              "\"Extensions\"=\" *.a ; *.b|*.c,,\\\"q\\\"\\\\ *.ü\"\n\n");
    EXPECT_EQ(LoadExtensions(store), mask);
}

TEST_F(ExtensionsSettingTest, AStoredEmptyMaskIsReadAsEmpty) {
    // An empty stored value differs from a missing one: it loads as "" and not as the default
    // mask.
    SaveExtensions(store, "");
    EXPECT_EQ(LoadExtensions(store), "");
}

TEST_F(ExtensionsSettingTest, AMaskOfTheWrongTypeOrADamagedStoreFailsToLoad) {
    StoreHive("HKEY_CURRENT_USER",
              "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert\\General]\n"
              "\"Extensions\"=hex:2a\n");
    // A value that is not a string names the value in its error instead of falling back to the
    // default.
    EXPECT_EQ(RegistryErrorOf([&] { LoadExtensions(store); }),
              "Invalid data type for 'Extensions'");
    StoreHive("HKEY_CURRENT_USER", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\n");
    EXPECT_EQ(RegistryErrorOf([&] { LoadExtensions(store); }),
              "Damaged registry file " + HivePath("HKEY_CURRENT_USER") +
                  ", line 2: a [key] line does not end with \"]\"");
}

} // namespace
