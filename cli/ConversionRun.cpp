#include "cli/ConversionRun.h"

#include "platform/PlatformError.h"
#include "treescan/TreeScan.h"

#include <new>

ConversionRun::ConversionRun(ConversionMode mode, const ConvertOptions& options, bool stopOnError,
                             RunReport& report)
    : mode(mode), options(options), stopOnError(stopOnError), report(report) {}

template <typename Convert>
bool ConversionRun::ConvertOne(const std::string& path, Convert&& convert) {
    ConvertOutcome outcome = ConvertOutcome::NotModified;
    try {
        outcome = convert();
    } catch (const EPlatformError& error) {
        // The error names where it happened; one that names nothing happened to the file in hand.
        Failed(error.Path().empty() ? path : error.Path(), error.what());
        return false;
    } catch (const std::bad_alloc&) {
        Failed(path, EOutOfMemory().what());
        return false;
    }
    if (outcome == ConvertOutcome::SkippedBinary)
        report.FileSkippedAsBinary(path);
    if (outcome != ConvertOutcome::Modified)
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
    report.ShowProgress(path, modifiedCount, totalCount);
    if (report.IsSavedList(path))
        return;
    // A single file counts in the total only when it is modified.
    if (ConvertOne(path, [&] { return ConvertFileWithOutcome(path, mode, workBuffer, options); }))
        ++totalCount;
}

void ConversionRun::ConvertFolder(const std::string& folder, const std::string& mask) {
    TTreeScanner scanner;
    scanner.FileMask = mask;
    scanner.InitialDirectory = folder;
    std::string folderBeingWalked;
    scanner.OnDirectoryFound = [&](TTreeScanner& sender) {
        folderBeingWalked = sender.FileFound();
        report.ShowProgress(folderBeingWalked, modifiedCount, totalCount);
    };
    scanner.OnDirectoryUnreadable = [&](TTreeScanner& sender) {
        Failed(sender.FileFound(), "cannot read folder: " + sender.ReadFailure());
    };
    scanner.OnFileFound = [&](TTreeScanner& sender) {
        const ListedFile& file = sender.FoundFile();
        if (report.IsSavedList(file.Identity))
            return;
        ++totalCount;
        report.ShowProgress(folderBeingWalked, modifiedCount, totalCount);
        ConvertOne(file.Path,
                   [&] { return ConvertFileWithOutcome(file, mode, workBuffer, options); });
    };
    scanner.Search();
}
