#include "cli/CommandLine.h"
#include "cli/ConversionRun.h"
#include "cli/DeclaredLineEnd.h"
#include "cli/GitFileList.h"
#include "cli/PathCheck.h"
#include "cli/RemoveIntegration.h"
#include "cli/RunReport.h"
#include "convert/StreamFilter.h"
#include "platform/BrokenPipe.h"
#include "platform/PlatformError.h"
#include "platform/StandardStreams.h"
#include "platform/UsableCpus.h"
#include "settings/ExtensionsSetting.h"
#include "treescan/TreeScan.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>
#include <optional>

namespace {

constexpr int exitDone = 0;
constexpr int exitError = 1;
constexpr int exitUsage = 2;
// --check answers with 0 and 1, so its trouble is told by 2, as diff and cmp do.
constexpr int exitCheckFound = 1;
constexpr int exitCheckTrouble = 2;

// The status of a run that an error ended, or in which a file or folder could not be done.
int ErrorStatus(const CommandLine& commandLine) {
    return commandLine.action == RunAction::Check ? exitCheckTrouble : exitError;
}

// Reports the error that ended the run, naming `path` where it happened when there is one.
int Fail(const std::string& path, const char* message) {
    // What was printed before the error goes out before its message.
    std::fflush(stdout);
    if (path.empty())
        std::fprintf(stderr, "eolvert-cli: %s\n", message);
    else
        std::fprintf(stderr, "eolvert-cli: %s: %s\n", path.c_str(), message);
    return exitError;
}

int UsageFailure(const char* message) {
    std::fprintf(stderr, "eolvert-cli: %s\nTry 'eolvert-cli --help' for more information.\n",
                 message);
    return exitUsage;
}

// The mask of the folder runs: the one given, else the stored one, which is only read (the
// command line never writes settings, so a registry it may not write serves as well) and only
// when a folder is to be walked.
std::optional<std::string> FolderMask(const CommandLine& commandLine,
                                      const std::vector<RunTarget>& targets) {
    if (commandLine.mask)
        return commandLine.mask;
    if (std::none_of(targets.begin(), targets.end(), [](const RunTarget& t) { return t.isFolder; }))
        return std::nullopt;
    return LoadExtensionsReadOnly(EolvertSettingsStore());
}

std::string StoredMaskProblem(const std::string& mask) {
    return MaskUsage(mask.empty()
                         ? "the stored mask is empty; give one with -m"
                         : "the stored mask \"" + mask + "\" gives no pattern; give one with -m");
}

ConvertOptions Options(const CommandLine& commandLine) {
    ConvertOptions options;
    options.syncToDisk = commandLine.syncToDisk;
    options.skipBinary = !commandLine.force;
    options.lineByLine = commandLine.lineByLine;
    options.keepTimes = commandLine.keepDate;
    return options;
}

// The files git lists in each folder PATH, found before anything is converted, since a folder
// outside a work tree makes the command line one that cannot be followed.
std::map<std::string, std::unordered_set<std::string>>
GitListings(const CommandLine& commandLine, const std::vector<RunTarget>& targets) {
    std::map<std::string, std::unordered_set<std::string>> listings;
    if (!commandLine.gitListed)
        return listings;
    for (const RunTarget& target : targets) {
        if (target.isFolder && !listings.contains(target.path))
            listings.emplace(target.path, GitListedFiles(target.path));
    }
    return listings;
}

DirectionOf Directions(const CommandLine& commandLine) {
    if (commandLine.editorConfig)
        return DeclaredDirection;
    return [mode = commandLine.mode](const std::string&) { return std::optional(mode); };
}

// The status of a run that went through.
int DoneStatus(const CommandLine& commandLine, const ConversionRun& run) {
    if (run.AnyFailed())
        return ErrorStatus(commandLine);
    if (commandLine.action == RunAction::Check && run.ModifiedCount() > 0)
        return exitCheckFound;
    return exitDone;
}

int Run(const CommandLine& commandLine, const std::vector<RunTarget>& targets) {
    try {
        if (commandLine.removeIntegration) {
            RemoveIntegration();
            return exitDone;
        }
        const std::optional<std::string> mask = FolderMask(commandLine, targets);
        // A mask given with -m was checked when it was read: this one is the stored mask.
        if (mask && MaskPatterns(*mask).empty())
            return UsageFailure(StoredMaskProblem(*mask).c_str());
        if (commandLine.IsFilter()) {
            StandardInput input;
            StandardOutput output;
            if (FilterStream(input, output, commandLine.mode, Options(commandLine)) ==
                ConvertOutcome::SkippedBinary)
                std::fputs("eolvert-cli: -: passed on unchanged, binary\n", stderr);
            return exitDone;
        }
        std::map<std::string, std::unordered_set<std::string>> gitListings;
        try {
            gitListings = GitListings(commandLine, targets);
        } catch (const UsageError& error) {
            return UsageFailure(error.what());
        }
        RunReport report(!commandLine.quiet, commandLine.saveList,
                         commandLine.nullEnded ? '\0' : '\n');
        ConversionRun run(commandLine.action, Directions(commandLine), Options(commandLine),
                          commandLine.stopOnError, commandLine.jobs.value_or(UsableCpuCount()),
                          report);
        for (const RunTarget& target : targets) {
            if (target.isFolder) {
                const auto listing = gitListings.find(target.path);
                run.ConvertFolder(
                    target.path,
                    {.mask = *mask,
                     .excludedNames = commandLine.excludedNames,
                     .listedFiles = listing == gitListings.end() ? nullptr : &listing->second});
            } else {
                run.ConvertSingleFile(target.path);
            }
        }
        run.Finish();
        report.Finish();
        // A check answers by its status and its list, and --info's lines are counts enough.
        if (commandLine.action == RunAction::Convert || commandLine.action == RunAction::DryRun)
            report.ShowCounts(run.ModifiedCount(), run.TotalCount());
        return DoneStatus(commandLine, run);
    } catch (const RunStopped&) {
        return ErrorStatus(commandLine);
    } catch (const EPlatformError& error) {
        Fail(error.Path(), error.what());
        return ErrorStatus(commandLine);
    } catch (const std::bad_alloc&) {
        Fail({}, EOutOfMemory().what());
        return ErrorStatus(commandLine);
    } catch (const std::exception& error) {
        Fail({}, error.what());
        return ErrorStatus(commandLine);
    }
}

int Main(int argc, char* argv[]) {
    CommandLine commandLine;
    std::vector<RunTarget> targets;
    try {
        commandLine = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (!commandLine.showHelp && !commandLine.showVersion && !commandLine.IsFilter())
            targets = CheckPaths(commandLine.paths);
    } catch (const UsageError& error) {
        return UsageFailure(error.what());
    }
    if (commandLine.showHelp) {
        std::fputs(UsageText().c_str(), stdout);
        return exitDone;
    }
    if (commandLine.showVersion) {
        std::fputs(VersionText().c_str(), stdout);
        return exitDone;
    }
    return Run(commandLine, targets);
}

} // namespace

int main(int argc, char* argv[]) {
    // A reader of stdout that goes away (as "| head -1" does) ends the run through an error after
    // the file in hand, not through a signal at some moment of it.
    IgnoreBrokenPipe();
    // Whatever else escapes is still a message and a status, never an abort.
    try {
        return Main(argc, argv);
    } catch (const std::exception& error) {
        return Fail({}, error.what());
    } catch (...) {
        return Fail({}, "unexpected error");
    }
}
