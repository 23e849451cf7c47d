/*
 * Runs git in a repository through the shell under a configuration of its own, and sets the same
 * isolation, plus a repository ceiling, in the environment of the test process.
 */
#include "Git.h"

#include "Shell.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

std::string Git(const std::string& repository, const std::string& arguments) {
    // The arguments go in unquoted, as shell words; safe.directory lets git accept a repository
    // owned by another user.
    const auto [status, output] =
        RunShell("cd " + ShellQuoted(repository) +
                 " && GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git -c user.name=t"
                 " -c user.email=t@example.org -c safe.directory='*' -c core.autocrlf=false " +
                 arguments);
    // EXPECT rather than ASSERT, so the output is still returned after a failure.
    EXPECT_EQ(status, 0) << "git " << arguments << ": " << output;
    return output;
}

void IsolateGit(const std::string& ceiling) {
    setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
    // git ignores a ceiling that is not absolute.
    setenv("GIT_CEILING_DIRECTORIES", std::filesystem::absolute(ceiling).c_str(), 1);
}
