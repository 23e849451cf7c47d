#pragma once

#include "TempDir.h"
#include "platform/PlatformError.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

/// A test whose registry lives in a fresh temporary XDG_CONFIG_HOME, restored afterwards.
class TempRegistry : public ::testing::Test {
protected:
    TempRegistry() {
        if (const char* saved = std::getenv("XDG_CONFIG_HOME"))
            savedConfigHome = saved;
        setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    }
    ~TempRegistry() override {
        if (savedConfigHome)
            setenv("XDG_CONFIG_HOME", savedConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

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

private:
    std::optional<std::string> savedConfigHome;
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
