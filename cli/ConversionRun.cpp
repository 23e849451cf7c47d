#include "cli/ConversionRun.h"

#include "platform/PlatformError.h"
#include "treescan/TreeScan.h"

#include <memory>
#include <new>

namespace {

// Files waiting for a worker, per worker: enough that a worker never waits for the walk, few
// enough that the folders they hold open stay far inside the limit on open files.
constexpr std::size_t pendingPerWorker = 16;

unsigned WorkersFor(unsigned jobs, bool stopOnError) {
    return stopOnError || jobs <= 1 ? 0 : jobs;
}

// Whether `path`, found by the walk that started at `start`, is among the selection's listed files.
bool IsListed(const std::string& path, const std::string& start, const FolderSelection& selection) {
    return !selection.listedFiles || selection.listedFiles->contains(path.substr(start.size()));
}

} // namespace

ConversionRun::ConversionRun(RunAction action, DirectionOf directionOf,
                             const ConvertOptions& options, bool stopOnError, unsigned jobs,
                             RunReport& report)
    : action(action), directionOf(std::move(directionOf)), options(options),
      stopOnError(stopOnError), report(report),
      jobs(WorkersFor(jobs, stopOnError), pendingPerWorker * jobs) {}

std::optional<ConversionMode> ConversionRun::DirectionFor(const std::string& path,
                                                          FileResult& result) const {
    std::optional<ConversionMode> mode;
    result = Attempt(path, [&] {
        mode = directionOf(path);
        return std::optional<FileSurvey>();
    });
    return mode;
}

template <typename Work>
ConversionRun::FileResult ConversionRun::Attempt(const std::string& path, Work&& treat) {
    try {
        return {treat(), std::nullopt};
    } catch (const EPlatformError& error) {
        // The error names where it happened; one that names nothing happened to the file in hand.
        return {std::nullopt,
                std::pair(error.Path().empty() ? path : error.Path(), std::string(error.what()))};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, std::pair(path, std::string(EOutOfMemory().what()))};
    }
}

template <typename Location>
std::optional<FileSurvey> ConversionRun::Treat(const Location& location, ConversionMode mode,
                                               WorkBuffer& workBuffer) const {
    if (action == RunAction::Convert) {
        FileSurvey converted;
        converted.outcome = ConvertFileWithOutcome(location, mode, workBuffer, options);
        return converted;
    }
    // A check needs no more than what decides the outcome; the counts of --info are whole.
    return SurveyFile(location, mode, workBuffer, options, action == RunAction::Info);
}

bool ConversionRun::Account(const std::string& path, const FileResult& result) {
    if (result.failure) {
        Failed(result.failure->first, result.failure->second);
        return false;
    }
    if (!result.survey)
        return false;
    const FileSurvey& survey = *result.survey;
    if (action == RunAction::Info) {
        report.FileInfo(path, survey.kind, survey.counts);
        return false;
    }
    if (survey.outcome == ConvertOutcome::SkippedBinary && action != RunAction::Check)
        report.FileSkippedAsBinary(path);
    const bool modified = action == RunAction::Check ? survey.changesBytes
                                                     : survey.outcome == ConvertOutcome::Modified;
    if (!modified)
        return false;
    ++modifiedCount;
    report.FileModified(path);
    return true;
}

void ConversionRun::Failed(const std::string& path, const std::string& message) {
    anyFailed = true;
    report.Failed(path, message);
    if (stopOnError)
        throw RunStopped{};
}

void ConversionRun::ConvertSingleFile(const std::string& path) {
    // Alone: a file PATH may be one of the files that a folder run before or after it converts.
    jobs.Finish();
    report.ShowProgress(path, modifiedCount, totalCount);
    if (report.IsSavedList(path))
        return;
    FileResult looked;
    const std::optional<ConversionMode> mode = DirectionFor(path, looked);
    jobs.Add([this, path, mode, looked](WorkBuffer& workBuffer) {
        FileResult result =
            !mode ? looked : Attempt(path, [&] { return Treat(path, *mode, workBuffer); });
        return OrderedJobs::Then([this, result = std::move(result), path] {
            // A single file counts in the total only when it is modified.
            if (Account(path, result))
                ++totalCount;
        });
    });
    jobs.Finish();
}

void ConversionRun::ConvertFolder(const std::string& folder, const FolderSelection& selection) {
    TTreeScanner scanner;
    scanner.FileMask = selection.mask;
    scanner.ExcludedNames = selection.excludedNames;
    scanner.InitialDirectory = folder;
    // The folder being walked, as progress shows it, and held open for the files listed in it
    // until the last of them is converted, wherever the walk is by then.
    std::shared_ptr<const std::string> folderBeingWalked;
    std::shared_ptr<const OpenFolder> heldFolder;
    scanner.OnDirectoryFound = [&](TTreeScanner& sender) {
        folderBeingWalked = std::make_shared<const std::string>(sender.FileFound());
        heldFolder.reset();
        jobs.AddStep([this, where = folderBeingWalked] {
            report.ShowProgress(*where, modifiedCount, totalCount);
        });
    };
    scanner.OnDirectoryUnreadable = [&](TTreeScanner& sender) {
        jobs.AddStep([this, where = sender.FileFound(), why = sender.ReadFailure()] {
            Failed(where, "cannot read folder: " + why);
        });
    };
    scanner.OnFileFound = [&](TTreeScanner& sender) {
        const ListedFile& found = sender.FoundFile();
        if (report.IsSavedList(found.Identity) ||
            !IsListed(found.Path, sender.InitialDirectory, selection))
            return;
        // Looked up here rather than by the workers, one file after another.
        FileResult looked;
        const std::optional<ConversionMode> mode = DirectionFor(found.Path, looked);
        if (!heldFolder)
            heldFolder = found.Folder->HeldCopy();
        jobs.Add(
            [this, file = ListedFile{heldFolder.get(), found.Name, found.Identity, found.Path},
             folder = heldFolder, where = folderBeingWalked, mode, looked](WorkBuffer& workBuffer) {
                FileResult result =
                    !mode ? looked
                          : Attempt(file.Path, [&] { return Treat(file, *mode, workBuffer); });
                return OrderedJobs::Then(
                    [this, result = std::move(result), path = file.Path, where] {
                        ++totalCount;
                        report.ShowProgress(*where, modifiedCount, totalCount);
                        Account(path, result);
                    });
            },
            found.Identity);
    };
    scanner.Search();
}

void ConversionRun::Finish() {
    jobs.Finish();
}
