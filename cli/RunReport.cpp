#include "cli/RunReport.h"

#include "platform/PlatformError.h"

#include <cstdio>

namespace {

// How messages name stdout.
const std::string standardOutput = "standard output";

} // namespace

RunReport::RunReport(bool showProgress, const std::string& saveList, char pathEnd)
    : progress(showProgress), pathEnd(pathEnd) {
    if (!saveList.empty())
        savedList.emplace(saveList);
}

void RunReport::ShowProgress(const std::string& where, std::uint64_t modifiedCount,
                             std::uint64_t totalCount) {
    // Called for every file: the text is made only when it is to be drawn.
    if (!progress.Due())
        return;
    progress.Show("Modifyed : " + std::to_string(modifiedCount) +
                  "  Total : " + std::to_string(totalCount) + "  " + where);
}

bool RunReport::IsSavedList(const std::string& path) const {
    return savedList && savedList->IsNamedBy(path);
}

bool RunReport::IsSavedList(FileIdentity file) const {
    return savedList && savedList->Identity() == file;
}

void RunReport::FileModified(const std::string& path) {
    // Both may be the same terminal: the path goes on a line of its own.
    progress.Clear();
    std::fwrite(path.data(), 1, path.size(), stdout);
    std::fputc(pathEnd, stdout);
    if (std::ferror(stdout))
        throw EWriteError(standardOutput);
    if (savedList)
        savedList->Add(path);
}

void RunReport::FileSkippedAsBinary(const std::string& path) {
    Tell(path, "skipped, binary");
}

void RunReport::Failed(const std::string& path, const std::string& message) {
    Tell(path, message);
}

void RunReport::Tell(const std::string& path, const std::string& message) {
    progress.Clear();
    // What was printed before goes out first where both streams go to one place. Whether stdout
    // can still be written is for the next modified file to find out.
    std::fflush(stdout);
    std::fprintf(stderr, "eolvert-cli: %s: %s\n", path.c_str(), message.c_str());
}

void RunReport::Finish(std::uint64_t modifiedCount, std::uint64_t totalCount) {
    progress.Clear();
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw EWriteError(standardOutput);
    // The counts are the last word of a run that went through: a list that fails comes first.
    if (savedList)
        savedList->Close();
    std::fprintf(stderr, "Modifyed : %llu\nTotal : %llu\n",
                 static_cast<unsigned long long>(modifiedCount),
                 static_cast<unsigned long long>(totalCount));
}
