#pragma once

#include "cli/RunAction.h"
#include "convert/ConversionMode.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

/// What the user asked for on the command line.
struct CommandLine {
    /// Convert, or only look (--check, --dry-run, --info).
    RunAction action = RunAction::Convert;
    ConversionMode mode = ConversionMode::UnixToWindows;
    bool quiet = false;
    bool syncToDisk = false;
    /// Convert files that look binary too, rather than skip them.
    bool force = false;
    /// Convert line by line (--normalize).
    bool lineByLine = false;
    /// Converted files keep their times (-k).
    bool keepDate = false;
    /// Each path printed on stdout ends with a NUL instead of a newline (-0).
    bool nullEnded = false;
    /// The first file or folder that cannot be done ends the run, instead of being reported as the
    /// run goes on.
    bool stopOnError = false;
    /// How many files a folder run converts at once (-j); none given: as many as there are
    /// processors to run on.
    std::optional<unsigned> jobs;
    bool showHelp = false;
    bool showVersion = false;
    /// Undo the window's context-menu integration instead of converting; takes no path.
    bool removeIntegration = false;
    /// The mask of folder runs, when given; the stored mask serves otherwise.
    std::optional<std::string> mask;
    /// Wildcards of names that folder runs neither walk nor convert (-x).
    std::vector<std::string> excludedNames;
    /// Folder runs take only the files git tracks or would track (--git).
    bool gitListed = false;
    /// Each file's direction comes from its .editorconfig files (--editorconfig).
    bool editorConfig = false;
    /// Where the list of modified files is also written; empty for nowhere.
    std::string saveList;
    /// The paths to convert, in the order given.
    std::vector<std::string> paths;

    /// True when the one PATH is "-": stdin is converted to stdout.
    bool IsFilter() const { return paths.size() == 1 && paths.front() == "-"; }
};

/// A command line that cannot be followed; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// `problem` with a mask, followed by the grammar of a mask, for a usage error.
std::string MaskUsage(const std::string& problem);

/// Reads the arguments that follow the program's name. Options may stand anywhere before "--",
/// which ends them; short options may be grouped ("-uq"); a value follows its option as the next
/// argument, attached to a short one ("-oF") or after "=" on a long one ("--save-list=F").
/// Throws UsageError for an unknown option, a missing value, both directions at once, a mask that
/// gives no pattern (MaskPatterns), an excluded name with a "/", a direction with --editorconfig,
/// or no path (unless help or the version is asked for), a path with --remove-integration, "-"
/// with another path or with -o, two of --check, --dry-run and --info, -o with any of them, "-"
/// with any of them, or a direction (-w, -u, --normalize, --editorconfig) with --info.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

/// The text that --help prints.
std::string UsageText();

/// The text that --version prints.
std::string VersionText();
