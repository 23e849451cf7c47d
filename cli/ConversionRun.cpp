#include "cli/ConversionRun.h"

ConversionRun::ConversionRun(ConversionMode mode, const ConvertOptions& options, RunReport& report)
    : mode(mode), options(options), report(report) {}

void ConversionRun::ConvertSingleFile(const std::string& path) {
    report.FileStarted(path, modifiedCount, totalCount);
    if (!ConvertFile(path, mode, workBuffer, options))
        return;
    ++modifiedCount;
    ++totalCount;
    report.FileModified(path);
}
