#pragma once

#include "cli/RunReport.h"
#include "convert/LineEndingConverter.h"

#include <cstdint>
#include <string>

/// Thrown when a run ends at a file or folder that could not be done, which was reported already.
struct RunStopped {};

/// The conversions of one eolvert-cli run: converts the files it is given in one direction, adds
/// up the counts over all of them and tells `report` about each file (a file skipped as binary
/// included). One WorkBuffer serves every file. The saved list is never converted, nor counted.
///
/// A file that cannot be converted, or a folder that cannot be read, is reported with its path and
/// the run goes on with the next; with `stopOnError` the run ends there instead, by RunStopped.
/// What the report itself fails at (stdout, the saved list) passes through and ends the run.
class ConversionRun {
public:
    ConversionRun(ConversionMode mode, const ConvertOptions& options, bool stopOnError,
                  RunReport& report);

    /// The single-file run: converts `path` once. When it counts as modified, both counts go up by
    /// one and the path is reported; otherwise neither count changes.
    void ConvertSingleFile(const std::string& path);

    /// The folder run: converts every file under `folder` whose name matches `mask`, in the
    /// folder scanner's order, each reached through its open folder. Each file counts in the
    /// total; each that counts as modified is counted and reported as the scanner names it.
    void ConvertFolder(const std::string& folder, const std::string& mask);

    std::uint64_t ModifiedCount() const { return modifiedCount; }
    std::uint64_t TotalCount() const { return totalCount; }
    /// True when a file or folder could not be done.
    bool AnyFailed() const { return anyFailed; }

private:
    /// Converts one file by `convert`, reporting it as `path`, and answers whether it counts as
    /// modified; tells `report` of a file skipped as binary. A failure is reported as the run goes
    /// on (false), or ends it.
    template <typename Convert> bool ConvertOne(const std::string& path, Convert&& convert);
    void Failed(const std::string& path, const std::string& message);

    ConversionMode mode;
    ConvertOptions options;
    bool stopOnError;
    RunReport& report;
    WorkBuffer workBuffer;
    std::uint64_t modifiedCount = 0;
    std::uint64_t totalCount = 0;
    bool anyFailed = false;
};
