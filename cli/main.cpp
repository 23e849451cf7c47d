#include "cli/CommandLine.h"
#include "cli/ConversionRun.h"
#include "cli/PathCheck.h"
#include "cli/RunReport.h"
#include "platform/PlatformError.h"

#include <cstdio>
#include <new>

namespace {

constexpr int exitDone = 0;
constexpr int exitError = 1;
constexpr int exitUsage = 2;

int Fail(const char* message) {
    // What was printed before the error goes out before its message.
    std::fflush(stdout);
    std::fprintf(stderr, "eolvert-cli: %s\n", message);
    return exitError;
}

int Run(const CommandLine& commandLine) {
    try {
        RunReport report(!commandLine.quiet, commandLine.saveList);
        ConversionRun run(commandLine.mode, ConvertOptions{commandLine.syncToDisk}, report);
        for (const std::string& path : commandLine.paths)
            run.ConvertSingleFile(path);
        report.Finish(run.ModifiedCount(), run.TotalCount());
        return exitDone;
    } catch (const EPlatformError& error) {
        return Fail(error.what());
    } catch (const std::bad_alloc&) {
        return Fail(EOutOfMemory().what());
    }
}

} // namespace

int main(int argc, char* argv[]) {
    CommandLine commandLine;
    try {
        commandLine = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (!commandLine.showHelp && !commandLine.showVersion)
            CheckPaths(commandLine.paths);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "eolvert-cli: %s\nTry 'eolvert-cli --help' for more information.\n",
                     error.what());
        return exitUsage;
    }
    if (commandLine.showHelp) {
        std::fputs(UsageText().c_str(), stdout);
        return exitDone;
    }
    if (commandLine.showVersion) {
        std::fputs(VersionText().c_str(), stdout);
        return exitDone;
    }
    return Run(commandLine);
}
