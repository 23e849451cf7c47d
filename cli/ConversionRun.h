#pragma once

#include "cli/OrderedJobs.h"
#include "cli/RunAction.h"
#include "cli/RunReport.h"
#include "convert/LineEndingConverter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

/// Thrown when a run ends at a file or folder that could not be done, which was reported already.
struct RunStopped {};

/// The direction of a file of the run; none leaves the file alone, counted as not modified.
using DirectionOf = std::function<std::optional<ConversionMode>(const std::string& path)>;

/// Which files of a folder a folder run takes.
struct FolderSelection {
    /// The mask that names must match.
    std::string mask;
    /// Wildcards of names whose folders and files are neither walked nor converted.
    std::vector<std::string> excludedNames;
    /// When given, only these files are taken: paths relative to the folder (see GitListedFiles).
    const std::unordered_set<std::string>* listedFiles = nullptr;
};

/// The conversions of one eolvert-cli run: converts the files it is given, each in the direction
/// `directionOf` gives it (looked up on the walk's thread, one file after another), adds up the
/// counts over all of them and tells `report` about each file (a file skipped as binary included).
/// The saved list is never converted, nor counted.
///
/// Instead of converting, a run may only look at each file, reading it once at most and writing
/// nothing, as `action` says; everything else stays as described here:
/// - Check: a file counts as modified when converting it would change its bytes, so that a check
///   after a run with the same options finds nothing; a file that would be skipped as binary is
///   not mentioned.
/// - DryRun: a file counts and is reported exactly as converting it would count and be reported.
/// - Info: every file the run takes is reported with its kind and all its line ends
///   (RunReport::FileInfo), and none counts as modified.
/// What only writing can meet (a read-only file, a full disk) is never found by a look.
///
/// A folder run converts up to `jobs` files at once, each worker with a WorkBuffer of its own,
/// while the walk goes on; whatever is reported comes in the walk's order, exactly as when the
/// files are converted one after another. A file PATH is converted alone.
///
/// A file that cannot be converted (or whose direction cannot be found), or a folder that cannot be
/// read, is reported with its path and the run goes on with the next; with `stopOnError` the run
/// converts one file at a time and ends there instead, by RunStopped, so that the files after it
/// stay untouched. What the report itself fails at (stdout, the saved list) passes through and ends
/// the run; the files being converted at that moment are finished first.
class ConversionRun {
public:
    ConversionRun(RunAction action, DirectionOf directionOf, const ConvertOptions& options,
                  bool stopOnError, unsigned jobs, RunReport& report);

    /// The single-file run: converts `path` once. When it counts as modified, both counts go up by
    /// one and the path is reported; otherwise neither count changes.
    void ConvertSingleFile(const std::string& path);

    /// The folder run: converts every file under `folder` that `selection` takes, in the folder
    /// scanner's order, each reached through its open folder. Each file counts in the total; each
    /// that counts as modified is counted and reported as the scanner names it.
    void ConvertFolder(const std::string& folder, const FolderSelection& selection);

    /// Waits for the files still being converted and reports them; the counts are whole after it.
    void Finish();

    std::uint64_t ModifiedCount() const { return modifiedCount; }
    std::uint64_t TotalCount() const { return totalCount; }
    /// True when a file or folder could not be done.
    bool AnyFailed() const { return anyFailed; }

private:
    /// What converting one file, or looking at it, came to.
    struct FileResult {
        /// What was found; of a conversion only its outcome. None when there was no file to
        /// convert or look at, or it was left alone for want of a direction.
        std::optional<FileSurvey> survey;
        /// Where and why it could not be done, when it could not.
        std::optional<std::pair<std::string, std::string>> failure;
    };

    /// Does one file by `treat`, which reports it as `path`. A platform failure is the result
    /// rather than an exception, so that it is reported in its turn.
    template <typename Work> static FileResult Attempt(const std::string& path, Work&& treat);
    /// Converts the file at `location` (a path, or a file the walk listed) in the direction
    /// `mode`, or looks at it, as the run's action says.
    template <typename Location>
    std::optional<FileSurvey> Treat(const Location& location, ConversionMode mode,
                                    WorkBuffer& workBuffer) const;
    /// Reports what converting `path` came to, and answers whether it counts as modified. A
    /// failure is reported as the run goes on (false), or ends it.
    bool Account(const std::string& path, const FileResult& result);
    /// The direction of `path`; when it cannot be found, none, and `result` says why.
    std::optional<ConversionMode> DirectionFor(const std::string& path, FileResult& result) const;
    void Failed(const std::string& path, const std::string& message);

    RunAction action;
    DirectionOf directionOf;
    ConvertOptions options;
    bool stopOnError;
    RunReport& report;
    std::uint64_t modifiedCount = 0;
    std::uint64_t totalCount = 0;
    bool anyFailed = false;
    // Last, so that its workers stop before anything they use goes.
    OrderedJobs jobs;
};
