#include "cli/ConversionRun.h"

#include "treescan/TreeScan.h"

ConversionRun::ConversionRun(ConversionMode mode, const ConvertOptions& options, RunReport& report)
    : mode(mode), options(options), report(report) {}

void ConversionRun::ConvertSingleFile(const std::string& path) {
    report.ShowProgress(path, modifiedCount, totalCount);
    if (report.IsSavedList(path) || !ConvertFile(path, mode, workBuffer, options))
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
        if (!ConvertFile(path, mode, workBuffer, options))
            return;
        ++modifiedCount;
        report.FileModified(path);
    };
    scanner.Search();
}
