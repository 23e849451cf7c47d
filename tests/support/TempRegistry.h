#pragma once

#include "DesktopEntryValue.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/PlatformError.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

/// A test whose registry lives in a fresh temporary XDG_CONFIG_HOME, and whose file-manager
/// entries in a fresh XDG_DATA_HOME, both restored afterwards.
class TempRegistry : public ::testing::Test {
protected:
    std::string HivePath(const std::string& root) const {
        return configHome / ("eolvert/registry/" + root + ".reg");
    }
    bool HiveExists(const std::string& root) const {
        return std::filesystem::exists(HivePath(root));
    }
    /// The hive's text, "" when it does not exist.
    std::string Hive(const std::string& root) const {
        return HiveExists(root) ? ReadFile(HivePath(root)) : "";
    }
    void StoreHive(const std::string& root, const std::string& text) {
        MakeDirs(configHome / "eolvert/registry");
        WriteFile(HivePath(root), text);
    }

    /// The MimeType value of the desktop entry, after checking that the service menu lists the
    /// same; "absent" when neither file exists.
    std::string MimeTypes() const {
        const std::string listed = MimeTypesOf(desktopEntry);
        EXPECT_EQ(MimeTypesOf(serviceMenu), listed);
        return listed;
    }

    TempDir configHome;
    TempDir dataHome;
    /// The two files through which file managers show the verbs.
    const std::string desktopEntry = dataHome / "applications/eolvert.desktop";
    const std::string serviceMenu = dataHome / "kio/servicemenus/eolvert.desktop";

private:
    static std::string MimeTypesOf(const std::string& path) {
        if (!std::filesystem::exists(path))
            return "absent";
        return DesktopEntryValue(ReadFile(path), "MimeType");
    }

    ScopedEnv configHomeVariable{"XDG_CONFIG_HOME", configHome.Path()};
    ScopedEnv dataHomeVariable{"XDG_DATA_HOME", dataHome.Path()};
};

/// The message of the ERegistryException `action` raises, "" when it raises none.
template <typename Action> std::string RegistryErrorOf(Action action) {
    try {
        action();
    } catch (const ERegistryException& error) {
        return error.what();
    }
    return "";
}
