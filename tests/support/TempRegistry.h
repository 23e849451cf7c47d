#pragma once

#include "DesktopEntryValue.h"
#include "RegistryErrorOf.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/PlatformError.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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

    /// The MIME types that the service menu lists, after checking that the Nemo action and the
    /// file-manager action list the same and that the Nautilus script is there with them;
    /// "absent" when none of the files exists.
    std::string MimeTypes() const {
        const std::string listed = ListOf(serviceMenu, "MimeType");
        EXPECT_EQ(ListOf(nemoAction, "Mimetypes"), listed);
        EXPECT_EQ(ListOf(fileManagerAction, "MimeTypes"), listed);
        EXPECT_EQ(std::filesystem::exists(nautilusScript), listed != "absent");
        return listed;
    }

    TempDir configHome;
    TempDir dataHome;
    /// The files through which file managers show the verbs, in the order they are removed.
    const std::string serviceMenu = dataHome / "kio/servicemenus/eolvert-context-menu.desktop";
    const std::string nemoAction = dataHome / "nemo/actions/eolvert-context-menu.nemo_action";
    const std::string fileManagerAction =
        dataHome / "file-manager/actions/eolvert-context-menu.desktop";
    const std::string nautilusScript = dataHome / "nautilus/scripts/Ostrel Eolvert";
    const std::vector<std::string> entryFiles{serviceMenu, nemoAction, fileManagerAction,
                                              nautilusScript};
    /// What an earlier version wrote, with the managed-by line: a desktop entry that made the
    /// program the default application of folders.
    const std::string legacyDesktopEntry = dataHome / "applications/eolvert.desktop";

private:
    static std::string ListOf(const std::string& path, const std::string& key) {
        if (!std::filesystem::exists(path))
            return "absent";
        return DesktopEntryValue(ReadFile(path), key);
    }

    ScopedEnv configHomeVariable{"XDG_CONFIG_HOME", configHome.Path()};
    ScopedEnv dataHomeVariable{"XDG_DATA_HOME", dataHome.Path()};
};
