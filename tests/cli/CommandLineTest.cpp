/*
 * Table-driven tests of ParseCommandLine. They check which CommandLine fields each argument list
 * sets, and that refused lists throw UsageError with an exact message. Options may come anywhere
 * among the paths. Short options may be grouped. -o and -j take their value attached or as the
 * next argument. "--" ends the options, and a lone "-" counts as a path.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Short names for the two conversion directions used in the expectations.
constexpr auto toWindows = ConversionMode::UnixToWindows;
constexpr auto toUnix = ConversionMode::WindowsToUnix;

TEST(ParseCommandLine, ReadsOptionsAndPaths) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        ConversionMode mode;
        bool quiet;
        bool sync;
        std::string saveList;
        std::vector<std::string> paths;
    } cases[] = {
        {"defaults", {"a.txt"}, toWindows, false, false, "", {"a.txt"}},
        {"long options",
         {"--to-unix", "--quiet", "--sync", "a", "b"},
         toUnix,
         true,
         true,
         "",
         {"a", "b"}},
        {"grouped short options", {"-uq", "a"}, toUnix, true, false, "", {"a"}},
        {"same direction twice", {"-u", "-u", "a"}, toUnix, false, false, "", {"a"}},
        {"options after paths", {"a", "-u", "b"}, toUnix, false, false, "", {"a", "b"}},
        {"-o with its value apart", {"-o", "list", "a"}, toWindows, false, false, "list", {"a"}},
        {"-o with its value attached", {"-qolist", "a"}, toWindows, true, false, "list", {"a"}},
        {"--save-list=", {"--save-list=l.txt", "a"}, toWindows, false, false, "l.txt", {"a"}},
        {"--save-list apart", {"--save-list", "-u", "a"}, toWindows, false, false, "-u", {"a"}},
        {"-- ends the options",
         {"-u", "--", "-w.txt", "--"},
         toUnix,
         false,
         false,
         "",
         {"-w.txt", "--"}},
        {"a lone dash is a path", {"-"}, toWindows, false, false, "", {"-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine commandLine = ParseCommandLine(c.arguments);
        EXPECT_EQ(commandLine.mode, c.mode);
        EXPECT_EQ(commandLine.quiet, c.quiet);
        EXPECT_EQ(commandLine.syncToDisk, c.sync);
        EXPECT_EQ(commandLine.saveList, c.saveList);
        EXPECT_EQ(commandLine.paths, c.paths);
    }
}

TEST(ParseCommandLine, ReadsTheFileSelectionOptions) {
    // Attached, "=" and separate values give the same result, and excludedNames keeps the patterns
    // in the order given.
    for (const auto& arguments :
         {std::vector<std::string>{"-xnode_modules", "--git", "--editorconfig", "-x", "*.min.js",
                                   "a"},
          std::vector<std::string>{"--exclude=node_modules", "--editorconfig", "--git", "--exclude",
                                   "*.min.js", "a"}}) {
        SCOPED_TRACE(arguments.front());
        const CommandLine commandLine = ParseCommandLine(arguments);
        EXPECT_EQ(commandLine.excludedNames,
                  (std::vector<std::string>{"node_modules", "*.min.js"}));
        EXPECT_TRUE(commandLine.gitListed);
        EXPECT_TRUE(commandLine.editorConfig);
    }
}

TEST(ParseCommandLine, ReadsThePipelineOptionsGroupedOrLong) {
    for (const auto& arguments :
         {std::vector<std::string>{"-uk0", "--normalize", "a"},
          std::vector<std::string>{"--keep-date", "--null", "-u", "--normalize", "a"}}) {
        SCOPED_TRACE(arguments.front());
        const CommandLine commandLine = ParseCommandLine(arguments);
        EXPECT_EQ(commandLine.mode, toUnix);
        EXPECT_TRUE(commandLine.lineByLine);
        EXPECT_TRUE(commandLine.keepDate);
        EXPECT_TRUE(commandLine.nullEnded);
    }
}

TEST(ParseCommandLine, ReadsWhetherTheRunConvertsOrLooks) {
    const struct {
        std::vector<std::string> arguments;
        RunAction action;
    } cases[] = {
        {{"a"}, RunAction::Convert},
        {{"--check", "-u", "a"}, RunAction::Check},
        {{"-nu", "a"}, RunAction::DryRun},
        {{"--dry-run", "-n", "a"}, RunAction::DryRun},
        {{"a", "--info", "-k", "--sync", "-f"}, RunAction::Info},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        EXPECT_EQ(ParseCommandLine(c.arguments).action, c.action);
    }
}

TEST(ParseCommandLine, RefusesWhatCannotBeFollowed) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"-y", "a"}, "unknown option -y"},
        {{"--to-mac", "a"}, "unknown option --to-mac"},
        {{"-w", "-u", "a"}, "-w and -u exclude each other"},
        {{"-wu", "a"}, "-w and -u exclude each other"},
        {{"a", "-o"}, "option -o needs a value"},
        {{"a", "--save-list"}, "option --save-list needs a value"},
        {{"--save-list=", "a"}, "option --save-list needs a value"},
        {{"-o", "", "a"}, "option -o needs a value"},
        {{"--quiet=yes", "a"}, "option --quiet takes no value"},
        {{"-q"}, "no PATH given"},
        {{"--remove-integration", "a"}, "--remove-integration takes no PATH"},
        {{"-xbuild/", "a"}, "-x takes a pattern of names, without \"/\": \"build/\""},
        {{"-w", "--editorconfig", "a"},
         "--editorconfig gives each file its direction: no -w or -u with it"},
        {{"--editorconfig", "-"}, "--editorconfig needs files: stdin has no .editorconfig"},
        {{}, "no PATH given"},
        {{"-m", "txt", "a"},
         "the mask \"txt\" gives no pattern: a mask is items \"*.EXT\" separated by \",\", "
         "\";\" or \"|\", as in \"*.txt,*.htm\""},
        {{"--mask=Makefile", "a"},
         "the mask \"Makefile\" gives no pattern: a mask is items \"*.EXT\" separated by \",\", "
         "\";\" or \"|\", as in \"*.txt,*.htm\""},
        {{"-m", ",;", "a"},
         "the mask \",;\" gives no pattern: a mask is items \"*.EXT\" separated by \",\", \";\" "
         "or \"|\", as in \"*.txt,*.htm\""},
        {{"-j", "0", "a"}, "the number of jobs \"0\" is no whole number from 1 to 1024"},
        {{"-j1025", "a"}, "the number of jobs \"1025\" is no whole number from 1 to 1024"},
        {{"--jobs=-2", "a"}, "the number of jobs \"-2\" is no whole number from 1 to 1024"},
        {{"--jobs", "2x", "a"}, "the number of jobs \"2x\" is no whole number from 1 to 1024"},
        {{"a", "-j"}, "option -j needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Only UsageError is caught, so any other exception escapes and fails the test, while a
        // parse that throws nothing is flagged by ADD_FAILURE.
        try {
            ParseCommandLine(c.arguments);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(ParseCommandLine, ForceAndMask) {
    EXPECT_FALSE(ParseCommandLine({"a"}).force);
    EXPECT_TRUE(ParseCommandLine({"-f", "a"}).force);
    EXPECT_TRUE(ParseCommandLine({"--force", "a"}).force);
    // The mask is kept byte for byte, spaces included; only later stages split it.
    EXPECT_EQ(ParseCommandLine({"-m", " *.md, *.c ", "a"}).mask, " *.md, *.c ")
        << "the mask is kept as typed; the scanner reads it";
}

TEST(ParseCommandLine, JobsAreGivenOrLeftToTheProcessors) {
    // jobs is empty unless given, which leaves the choice to the processors.
    EXPECT_FALSE(ParseCommandLine({"a"}).jobs);
    EXPECT_EQ(ParseCommandLine({"-j3", "a"}).jobs, 3u);
    // In "-qj", j ends the group, so the next argument "1" is its value.
    EXPECT_EQ(ParseCommandLine({"-qj", "1", "a"}).jobs, 1u);
    EXPECT_EQ(ParseCommandLine({"--jobs=1024", "a"}).jobs, 1024u);
    // Leading zeros are accepted: "007" reads as 7.
    EXPECT_EQ(ParseCommandLine({"--jobs", "007", "a"}).jobs, 7u);
}

TEST(ParseCommandLine, HelpVersionAndRemovingTheIntegrationNeedNoPath) {
    // Help, version and --remove-integration need no PATH, unlike ordinary runs.
    EXPECT_TRUE(ParseCommandLine({"--help"}).showHelp);
    EXPECT_TRUE(ParseCommandLine({"-h"}).showHelp);
    EXPECT_TRUE(ParseCommandLine({"-V"}).showVersion);
    EXPECT_TRUE(ParseCommandLine({"--version"}).showVersion);
    EXPECT_TRUE(ParseCommandLine({"--remove-integration"}).removeIntegration);
}

} // namespace
