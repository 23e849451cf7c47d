#include "cli/ConversionRun.h"

#include "treescan/TreeScan.h"

ConversionRun::ConversionRun(ConversionMode mode, const ConvertOptions& options, RunReport& report)
    : mode(mode), options(options), report(report) {}

bool ConversionRun::Convert(const std::string& path) {
    const ConvertOutcome outcome = ConvertFileWithOutcome(path, mode, workBuffer, options);
    if (outcome == ConvertOutcome::SkippedBinary)
        report.FileSkippedAsBinary(path);
    return outcome == ConvertOutcome::Modified;
}

void ConversionRun::ConvertSingleFile(const std::string& path) {
    report.ShowProgress(path, modifiedCount, totalCount);
    if (report.IsSavedList(path) || !Convert(path))
        return;
    ++modifiedCount;
    ++totalCount;
    report.FileModified(path);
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
    scanner.OnFileFound = [&](TTreeScanner& sender) {
        const std::string& path = sender.FileFound();
        if (report.IsSavedList(path))
            return;
        ++totalCount;
        report.ShowProgress(folderBeingWalked, modifiedCount, totalCount);
        if (!Convert(path))
            return;
        ++modifiedCount;
        report.FileModified(path);
    };
    scanner.Search();
}
