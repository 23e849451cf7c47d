#include "platform/CommandOutput.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/PlatformError.h"

#include <gtest/gtest.h>

namespace {

TEST(RunCommand, GivesArgumentsAsTheyStandAndCollectsBothOutputs) {
    const std::string big(1 << 20, 'o');
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        CommandOutput expected;
    } cases[] = {
        {"no shell reads the arguments",
         {"printf", "%s|", "a b", "$HOME", "new\nline", "*"},
         {0, "a b|$HOME|new\nline|*|", ""}},
        // More than a pipe holds on each stream, stdout first: reading one to its end before the
        // other would stall.
        {"both streams full",
         {"sh", "-c",
          "head -c 1048576 /dev/zero | tr '\\0' o; head -c 1048576 /dev/zero | "
          "tr '\\0' e >&2; exit 3"},
         {3, big, std::string(1 << 20, 'e')}},
        {"stdin reads nothing", {"cat"}, {0, "", ""}},
        {"ended by a signal", {"sh", "-c", "kill -9 $$"}, {-1, "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandOutput output = RunCommand(c.arguments);
        EXPECT_EQ(output.status, c.expected.status);
        EXPECT_EQ(output.out, c.expected.out);
        EXPECT_EQ(output.err, c.expected.err);
    }
}

TEST(RunCommand, ProgramThatCannotBeStartedThrows) {
    // Searched for where it surely is not: a folder on the PATH that the user may not search
    // would make it a different error.
    const TempDir emptyFolder;
    const ScopedEnv path("PATH", emptyFolder.Path());
    try {
        RunCommand({"eolvert-no-such-program"});
        FAIL() << "no error";
    } catch (const EPlatformError& error) {
        EXPECT_STREQ(error.what(), "Cannot run eolvert-no-such-program: No such file or directory");
    }
}

} // namespace
