#pragma once

#include "cli/RunReport.h"
#include "convert/LineEndingConverter.h"

#include <cstdint>
#include <string>

/// The conversions of one eolvert-cli run: converts the files it is given in one direction, adds
/// up the counts over all of them and tells `report` about each file (a file skipped as binary
/// included). One WorkBuffer serves every
/// file. The saved list is never converted, nor counted. Platform errors pass through and end the
/// run.
class ConversionRun {
public:
    ConversionRun(ConversionMode mode, const ConvertOptions& options, RunReport& report);

    /// The single-file run: converts `path` once. When it counts as modified, both counts go up by
    /// one and the path is reported; otherwise neither count changes.
    void ConvertSingleFile(const std::string& path);

    /// The folder run: converts every file under `folder` whose name matches `mask`, in the
    /// folder scanner's order. Each file counts in the total; each that counts as modified is
    /// counted and reported as the scanner names it.
    void ConvertFolder(const std::string& folder, const std::string& mask);

    std::uint64_t ModifiedCount() const { return modifiedCount; }
    std::uint64_t TotalCount() const { return totalCount; }

private:
    /// Converts `path` and answers the verdict; tells `report` of a file skipped as binary.
    bool Convert(const std::string& path);

    ConversionMode mode;
    ConvertOptions options;
    RunReport& report;
    WorkBuffer workBuffer;
    std::uint64_t modifiedCount = 0;
    std::uint64_t totalCount = 0;
};
