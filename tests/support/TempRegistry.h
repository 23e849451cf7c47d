#pragma once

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
        return dir / ("eolvert/registry/" + root + ".reg");
    }
    bool HiveExists(const std::string& root) const {
        return std::filesystem::exists(HivePath(root));
    }
    /// The hive's text, "" when it does not exist.
    std::string Hive(const std::string& root) const {
        return HiveExists(root) ? ReadFile(HivePath(root)) : "";
    }
    void StoreHive(const std::string& root, const std::string& text) {
        MakeDirs(dir / "eolvert/registry");
        WriteFile(HivePath(root), text);
    }

    TempDir dir;
    TempDir dataHome;

private:
    ScopedEnv configHome{"XDG_CONFIG_HOME", dir.Path()};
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
