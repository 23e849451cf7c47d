/*
 * Turns the arguments after the program's name into a CommandLine, and supplies the help and
 * version texts. ParseCommandLine walks the arguments once: each is a path, the "--" that ends
 * options, a long option or a group of short ones, and every option is looked up in one table
 * whose entry applies its effect to a Reading. The Reading remembers whether a direction or an
 * action was given, so conflicting options fail as soon as the second is read. Rules that tie
 * several options together are checked only after the last argument, so their order on the command
 * line does not matter.
 */
#include "cli/CommandLine.h"

#include "treescan/TreeScan.h"

#include <algorithm>
#include <iterator>

namespace {

// The command line being read, with what its reading needs to remember.
struct Reading {
    // Built up as options are read and returned by value once every rule has passed.
    CommandLine commandLine;
    // These flags tell a given option from a default: mode starts as UnixToWindows, so without
    // modeGiven a plain -w could not be told from no direction at all, which the --editorconfig
    // and --info rules depend on.
    bool modeGiven = false;
    bool actionGiven = false;

    // Both directions may not be asked for at once; the same one twice is harmless.
    void SetMode(ConversionMode mode) {
        // Compared with what is stored, not with the default: "-w -w" passes, while "-w -u" and
        // "-u -w" throw.
        if (modeGiven && commandLine.mode != mode)
            throw UsageError("-w and -u exclude each other");
        commandLine.mode = mode;
        modeGiven = true;
    }

    // A run either converts or looks in one way; the same way twice is harmless.
    void SetAction(RunAction action) {
        // "--check --check" passes and "--check -n" throws; only the three look-only actions are
        // ever passed here, so Convert never clashes.
        if (actionGiven && commandLine.action != action)
            throw UsageError("--check, --dry-run and --info exclude each other");
        commandLine.action = action;
        actionGiven = true;
    }
};

// How the option that asked for `action` is named in messages.
const char* ActionOption(RunAction action) {
    // Convert has no option of its own and gives an empty name; the one call below tests the
    // action first, so that empty name is never shown.
    switch (action) {
    case RunAction::Check:
        return "--check";
    case RunAction::DryRun:
        return "--dry-run";
    case RunAction::Info:
        return "--info";
    case RunAction::Convert:
        break;
    }
    return "";
}

// The most files converted at once: beyond the processors there are, more only wait for the disk.
constexpr unsigned maxJobs = 1024;

// Accepts one to four decimal digits and nothing else, so stoul never sees a sign, blank or hex
// prefix and cannot overflow; anything else becomes 0 and fails the range test. "8" gives 8; "0"
// and "2000" fail the range; "+8", "8k" and "12345" fail the digit test, and the message quotes
// the value as typed.
unsigned JobCount(const std::string& value) {
    const bool digits =
        !value.empty() && value.size() <= 4 &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    const unsigned count = digits ? static_cast<unsigned>(std::stoul(value)) : 0;
    if (count < 1 || count > maxJobs)
        throw UsageError("the number of jobs \"" + value + "\" is no whole number from 1 to " +
                         std::to_string(maxJobs));
    return count;
}

// One row of the options table: how the option is written and what it does to the Reading; apply
// receives the value for options that take one and an empty string for the rest.
struct Option {
    char shortName; // 0 for none
    const char* longName;
    bool takesValue;
    void (*apply)(Reading& reading, const std::string& value);
};

// Searched from the top by both finders; every short and long name appears once, and the short
// name '0' is the character, not the 0 that marks no short name. Options that take no value ignore
// the string they get. A repeated -m, -o or -j keeps the last value, while -x collects.
const Option options[] = {
    {'w', "to-windows", false,
     [](Reading& r, const std::string&) { r.SetMode(ConversionMode::UnixToWindows); }},
    {'u', "to-unix", false,
     [](Reading& r, const std::string&) { r.SetMode(ConversionMode::WindowsToUnix); }},
    {'m', "mask", true,
     [](Reading& r, const std::string& value) {
         // A mask without a pattern would walk every folder and convert nothing.
         if (MaskPatterns(value).empty())
             throw UsageError(MaskUsage("the mask \"" + value + "\" gives no pattern"));
         // The mask is kept as typed; MaskPatterns only decides here whether it is accepted.
         r.commandLine.mask = value;
     }},
    {'x', "exclude", true,
     [](Reading& r, const std::string& value) {
         // Matched against single names, a pattern with a "/" would silently exclude nothing.
         if (value.find('/') != std::string::npos)
             throw UsageError("-x takes a pattern of names, without \"/\": \"" + value + "\"");
         // Each -x adds one name pattern, in command-line order; duplicates are kept.
         r.commandLine.excludedNames.push_back(value);
     }},
    {0, "git", false, [](Reading& r, const std::string&) { r.commandLine.gitListed = true; }},
    {0, "editorconfig", false,
     [](Reading& r, const std::string&) { r.commandLine.editorConfig = true; }},
    {'o', "save-list", true,
     [](Reading& r, const std::string& value) { r.commandLine.saveList = value; }},
    {0, "check", false, [](Reading& r, const std::string&) { r.SetAction(RunAction::Check); }},
    {'n', "dry-run", false, [](Reading& r, const std::string&) { r.SetAction(RunAction::DryRun); }},
    {0, "info", false, [](Reading& r, const std::string&) { r.SetAction(RunAction::Info); }},
    {'q', "quiet", false, [](Reading& r, const std::string&) { r.commandLine.quiet = true; }},
    {0, "sync", false, [](Reading& r, const std::string&) { r.commandLine.syncToDisk = true; }},
    {'f', "force", false, [](Reading& r, const std::string&) { r.commandLine.force = true; }},
    {0, "normalize", false,
     [](Reading& r, const std::string&) { r.commandLine.lineByLine = true; }},
    {'k', "keep-date", false,
     [](Reading& r, const std::string&) { r.commandLine.keepDate = true; }},
    {'0', "null", false, [](Reading& r, const std::string&) { r.commandLine.nullEnded = true; }},
    {'j', "jobs", true,
     [](Reading& r, const std::string& value) { r.commandLine.jobs = JobCount(value); }},
    {0, "stop-on-error", false,
     [](Reading& r, const std::string&) { r.commandLine.stopOnError = true; }},
    {0, "remove-integration", false,
     [](Reading& r, const std::string&) { r.commandLine.removeIntegration = true; }},
    {'h', "help", false, [](Reading& r, const std::string&) { r.commandLine.showHelp = true; }},
    {'V', "version", false,
     [](Reading& r, const std::string&) { r.commandLine.showVersion = true; }},
};

// A linear search of the table; letters are case-sensitive, so "-W" is unknown while "-w" and "-V"
// exist.
const Option& FindShort(char name) {
    const auto found = std::find_if(std::begin(options), std::end(options),
                                    [name](const Option& o) { return o.shortName == name; });
    if (found == std::end(options))
        throw UsageError(std::string("unknown option -") + name);
    return *found;
}

// Matches the whole name exactly and case-sensitively, so abbreviations such as "--chec" and forms
// such as "--Check" are unknown.
const Option& FindLong(const std::string& name) {
    const auto found = std::find_if(std::begin(options), std::end(options),
                                    [&name](const Option& o) { return name == o.longName; });
    if (found == std::end(options))
        throw UsageError("unknown option --" + name);
    return *found;
}

} // namespace

// The grammar follows the caller's problem after a colon, so the message opens with what went
// wrong.
std::string MaskUsage(const std::string& problem) {
    return problem + ": a mask is items \"*.EXT\" separated by \",\", \";\" or \"|\", as in " +
           "\"*.txt,*.htm\"";
}

// next is shared by the loop and takeValue: an option that takes its value from the following
// argument advances it, so that argument is never read again as a path or option.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    Reading reading;
    auto next = arguments.begin();
    // Any following argument counts as the value, even one starting with "-": "-o -q" saves the
    // list to a file named -q. Only the end of the arguments or an empty argument is refused.
    const auto takeValue = [&](const std::string& optionName) -> std::string {
        if (next == arguments.end() || next->empty())
            throw UsageError("option " + optionName + " needs a value");
        return *next++;
    };
    bool optionsEnded = false;
    while (next != arguments.end()) {
        const std::string& argument = *next++;
        // A lone "-" (stdin) is too short to be an option and so is a path, as is any argument not
        // starting with "-" and, once "--" is seen, every later argument, a second "--" included.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            reading.commandLine.paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument[1] == '-') {
            // Without "=", equals is npos and npos - 2 as a length makes substr take the rest of
            // the name. "--mask=*.txt" has equals at 6, giving name "mask" and value "*.txt";
            // "--mask" alone gives name "mask" and takes its value from the next argument.
            const auto equals = argument.find('=');
            const Option& option = FindLong(argument.substr(2, equals - 2));
            // Messages name the option as the table spells it, without any value given after "=".
            const std::string shown = std::string("--") + option.longName;
            if (!option.takesValue && equals != std::string::npos)
                throw UsageError("option " + shown + " takes no value");
            // "--mask=" is refused rather than applied with an empty value; "--mask= x" does not
            // take x as its value.
            if (option.takesValue && equals + 1 == argument.size())
                throw UsageError("option " + shown + " needs a value");
            option.apply(reading, !option.takesValue            ? std::string()
                                  : equals != std::string::npos ? argument.substr(equals + 1)
                                                                : takeValue(shown));
        } else {
            // Each letter is an option applied in turn until one that takes a value: it takes the
            // rest of the argument, or the next argument when nothing is left, and ends the group.
            // "-qj4" sets quiet and jobs 4; "-jq" gives jobs the value "q", which JobCount
            // refuses; "-kx" takes the next argument as the excluded name.
            for (std::size_t at = 1; at < argument.size(); ++at) {
                const Option& option = FindShort(argument[at]);
                if (!option.takesValue) {
                    option.apply(reading, {});
                    continue;
                }
                const std::string attached = argument.substr(at + 1);
                option.apply(reading, attached.empty()
                                          ? takeValue(std::string("-") + option.shortName)
                                          : attached);
                break;
            }
        }
    }
    // From here on the rules need the whole command line; each throws at the first rule broken, so
    // a line that breaks two reports only one.
    const CommandLine& commandLine = reading.commandLine;
    // modeGiven rather than mode: the default direction stays set but does not clash with
    // --editorconfig.
    if (commandLine.editorConfig && reading.modeGiven)
        throw UsageError("--editorconfig gives each file its direction: no -w or -u with it");
    if (commandLine.removeIntegration && !commandLine.paths.empty())
        throw UsageError("--remove-integration takes no PATH");
    // Help, version and integration removal are the only requests that need no path.
    if (commandLine.paths.empty() && !commandLine.showHelp && !commandLine.showVersion &&
        !commandLine.removeIntegration)
        throw UsageError("no PATH given");
    // Any "-" among the paths makes this a filter attempt; IsFilter then demands it be the only
    // path, so "- a.txt" and "- -" both fail.
    const bool anyFilter = std::find(commandLine.paths.begin(), commandLine.paths.end(), "-") !=
                           commandLine.paths.end();
    if (anyFilter && !commandLine.IsFilter())
        throw UsageError("- (stdin to stdout) must be the only PATH");
    if (anyFilter && !commandLine.saveList.empty())
        throw UsageError("-o has no list to save when converting stdin");
    if (anyFilter && commandLine.editorConfig)
        throw UsageError("--editorconfig needs files: stdin has no .editorconfig");
    // These checks apply only to --check, --dry-run and --info; option is the name of the one
    // given, for the messages.
    if (commandLine.action != RunAction::Convert) {
        const std::string option = ActionOption(commandLine.action);
        // Nothing is written, so there is no list either.
        if (!commandLine.saveList.empty())
            throw UsageError(option + " writes nothing: no -o with it");
        if (anyFilter)
            throw UsageError(option + " looks at files: - (stdin to stdout) is not one");
        // The counts of line ends are the same whatever the direction: one given with --info
        // would promise a difference that does not come.
        if (commandLine.action == RunAction::Info &&
            (reading.modeGiven || commandLine.lineByLine || commandLine.editorConfig))
            throw UsageError("--info counts every line end whatever the direction: no -w, -u, "
                             "--normalize or --editorconfig with it");
    }
    return commandLine;
}

// A literal, separate from the options table: an option added to the table also needs its line
// here.
std::string UsageText() {
    return "Usage: eolvert-cli [--check | -n] [-w | -u | --editorconfig] [--normalize]\n"
           "                   [-m MASK] [-x GLOB]... [--git] [-f] [-q] [-k] [-0] [-o F]\n"
           "                   [-j N] [--sync] [--stop-on-error] [--] PATH...\n"
           "       eolvert-cli --info [-m MASK] [-x GLOB]... [--git] [-q] [-0] [-j N]\n"
           "                   [--stop-on-error] [--] PATH...\n"
           "       eolvert-cli [-w | -u] [--normalize] [-f] -\n"
           "       eolvert-cli --remove-integration\n"
           "Changes the line endings of each file PATH, and of the files under each folder\n"
           "PATH whose names match the mask, in place. With \"-\" as the only PATH, converts\n"
           "stdin to stdout by the same rules. With --check, -n or --info, it only reads.\n"
           "\n"
           "  -w, --to-windows   Unix to Windows (the default): each LF becomes CR LF;\n"
           "                     a file that already holds a CR is left alone\n"
           "  -u, --to-unix      Windows to Unix: every CR is removed\n"
           "      --normalize    line by line: -w turns each LF that follows no CR into\n"
           "                     CR LF, in files that hold CRs too; -u removes only a CR\n"
           "                     directly before an LF; a lone CR stays either way\n"
           "  -m, --mask MASK    the mask of folder runs: items \"*.EXT\" separated by \",\",\n"
           "                     \";\" or \"|\", as in \"*.txt,*.htm\" (blanks around an item\n"
           "                     are ignored); without -m the mask stored by the window\n"
           "                     serves (\"*.txt,*.htm\" when none is)\n"
           "  -x, --exclude GLOB folder runs neither enter nor convert a folder or file\n"
           "                     whose name matches GLOB (\"*\", \"?\", case ignored, as in\n"
           "                     the mask); repeatable: -x node_modules -x '*.min.js'\n"
           "      --git          folder runs take only the files git tracks or would track\n"
           "      --editorconfig each file's direction comes from its .editorconfig files\n"
           "                     (see below); not with -w or -u\n"
           "      --check        write nothing; print each file whose bytes the run would\n"
           "                     change (see below); exit 0 when none, 1 when any, 2 for\n"
           "                     trouble\n"
           "  -n, --dry-run      write nothing; print what the run would print\n"
           "      --info         write nothing; print a line for each file the run would\n"
           "                     take: CRLF<TAB>LF<TAB>CR<TAB>KIND<TAB>PATH (see below)\n"
           "  -f, --force        convert files that look binary too (see below)\n"
           "  -o, --save-list F  also write the list of modified files to F, one path\n"
           "                     a line, each ended by CR LF (F itself is never converted)\n"
           "  -q, --quiet        no progress display\n"
           "  -k, --keep-date    a converted file keeps its modification and access times\n"
           "  -0, --null         end each path printed on stdout with a NUL, not a newline\n"
           "  -j, --jobs N       convert N files of a folder run at once (1 to 1024; the\n"
           "                     default is the number of processors the run may use);\n"
           "                     everything is printed in the walk's order all the same\n"
           "      --sync         flush each new file to disk before it replaces the old\n"
           "      --stop-on-error\n"
           "                     end the run at the first file or folder that cannot be\n"
           "                     done, leaving the files after it untouched (one file is\n"
           "                     converted at a time)\n"
           "      --remove-integration\n"
           "                     convert nothing; remove the entries that offer the window\n"
           "                     on file managers' context menus and the verbs it wrote in\n"
           "                     its registry, printing each file and key removed\n"
           "  -h, --help         show this help and exit\n"
           "  -V, --version      show the version and exit\n"
           "  --                 ends the options, for a file named like \"-u.txt\"\n"
           "\n"
           "A folder run walks the folder and every folder below it, each folder's\n"
           "matching files in name order before its sub-folders. Symbolic links met on the\n"
           "way are neither followed nor converted (a link named as PATH is followed), so\n"
           "nothing outside the folder is touched. It never enters or converts the metadata\n"
           "of version control: entries named .git (folder or file), .hg, .svn, .bzr, _darcs\n"
           "or CVS; a file PATH is converted wherever it lies, whatever -x and --git say.\n"
           "Every file it finds counts in the total; a file counts as modified when -w\n"
           "converted it, or when -u removed a CR from it (with --normalize, when a byte\n"
           "changed). A file PATH counts in both only when it is modified.\n"
           "\n"
           "With --git, git lists the files of each folder PATH (git ls-files): those it\n"
           "tracks and the untracked ones that its ignore rules let through. Files inside a\n"
           "submodule belong to the submodule's repository (give its folder to take them).\n"
           "The mask and -x still apply, and the order stays the walk's.\n"
           "\n"
           "With --editorconfig, the end_of_line property that the .editorconfig files\n"
           "(from the file's folder up to one with root = true) give a file sets its\n"
           "direction: lf converts it to Unix, crlf to Windows; with cr or no property it\n"
           "is left alone and counts as not modified.\n"
           "\n"
           "A file that holds a NUL byte in its first 8,000 bytes looks binary: it is left\n"
           "alone, with \"eolvert-cli: PATH: skipped, binary\" on stderr, unless -f is\n"
           "given. A file that starts with a UTF-16 byte-order mark is converted by 16-bit\n"
           "units (the mark stays); one with a UTF-32 mark, or UTF-16 of odd length, is\n"
           "left alone. A file whose bytes would stay the same is not written at all.\n"
           "\n"
           "The path of each modified file is printed on stdout, a folder's files under the\n"
           "folder as given; at the end the counts \"Modifyed : N\" and \"Total : N\" are\n"
           "printed on stderr. On a terminal, a line on stderr shows the progress.\n"
           "Converting stdin prints no paths and no counts.\n"
           "\n"
           "--check, -n (--dry-run) and --info read each file once at most and write\n"
           "nothing (no file, no -o list, no time); each excludes the others and \"-\".\n"
           "--check takes the options of the run it stands for and prints each file whose\n"
           "bytes that run would change, in the walk's order, and no counts; so a check\n"
           "after the run finds nothing (-w counts a file without any line end as modified\n"
           "all the same: a check does not list it). Files that look binary are left out\n"
           "silently. -n prints the paths, the notes on binary files and the counts that\n"
           "the run would print. Neither foresees what only writing meets (a read-only\n"
           "file, a full disk). --info prints, for every file a folder run takes and for\n"
           "each file PATH, the numbers of CR LF pairs, of LFs alone and of CRs alone (in\n"
           "16-bit units in UTF-16), and its kind: text, utf-8-bom, utf-16le, utf-16be or\n"
           "binary (a NUL in the first 8,000 bytes, a UTF-32 mark or UTF-16 of odd\n"
           "length); a line naming the columns comes first only on a terminal. It takes no\n"
           "direction (-w, -u, --normalize, --editorconfig).\n"
           "\n"
           "A file is replaced by its new content only once that is complete: an error\n"
           "leaves the old content, a kill the old or the new. Permissions, owner and group\n"
           "are kept; a symbolic link stays a link and its target is converted. A file that\n"
           "must be rewritten in place (several hard links, an owner that cannot be given\n"
           "back, a folder where no file can be made) gets its old content back after an\n"
           "error, but not after a kill.\n"
           "\n"
           "A file or folder that cannot be done is named on stderr, as\n"
           "\"eolvert-cli: PATH: MESSAGE\", and the run goes on with the next one (unless\n"
           "--stop-on-error). When stdout is closed early (as by \"| head -1\"), the run\n"
           "ends after the files in hand, which are whole (with -j, files converted but\n"
           "not yet printed are among them), with \"eolvert-cli: standard output: Stream\n"
           "write error\" and no counts.\n"
           "\n"
           "Exit status: 0 when every PATH was done; 1 when a file or folder could not be\n"
           "done (each is named), when an error ended the run (the saved list or stdout\n"
           "could not be written, or --stop-on-error) or the stored mask could not be read;\n"
           "2 for bad usage, a PATH that names nothing, a mask for a folder that gives no\n"
           "pattern or, with --git, a folder outside a git work tree (checked before\n"
           "anything is converted). With --check: 0 when no file would change, 1 when one\n"
           "would, 2 for everything else (bad usage, an error, an unreadable folder).\n";
}

std::string VersionText() {
    return "Eolvert  v1.0\n";
}
