#include "cli/RunReport.h"

#include "platform/PlatformError.h"
#include "platform/Terminal.h"

#include <cstdio>

namespace {

// How messages name stdout.
const std::string standardOutput = "standard output";

const char* KindName(FileKind kind) {
    switch (kind) {
    case FileKind::Text:
        break;
    case FileKind::Utf8WithBom:
        return "utf-8-bom";
    case FileKind::Utf16LittleEndian:
        return "utf-16le";
    case FileKind::Utf16BigEndian:
        return "utf-16be";
    case FileKind::Binary:
        return "binary";
    }
    return "text";
}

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

void RunReport::PrintPath(const std::string& text, const std::string& path) {
    // Both may be the same terminal: the path goes on a line of its own.
    progress.Clear();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fwrite(path.data(), 1, path.size(), stdout);
    std::fputc(pathEnd, stdout);
    if (std::ferror(stdout))
        throw EWriteError(standardOutput);
}

void RunReport::FileModified(const std::string& path) {
    PrintPath({}, path);
    if (savedList)
        savedList->Add(path);
}

void RunReport::FileInfo(const std::string& path, FileKind kind, const LineEndCounts& counts) {
    // Only a reader gets the columns named; a script gets the lines alone.
    if (!infoStarted) {
        infoStarted = true;
        if (IsTerminal(StandardStream::Output))
            PrintPath("CRLF\tLF\tCR\tKIND\t", "PATH");
    }
    PrintPath(std::to_string(counts.crLf) + '\t' + std::to_string(counts.lineFeed) + '\t' +
                  std::to_string(counts.carriageReturn) + '\t' + KindName(kind) + '\t',
              path);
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

void RunReport::Finish() {
    progress.Clear();
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw EWriteError(standardOutput);
    if (savedList)
        savedList->Close();
}

void RunReport::ShowCounts(std::uint64_t modifiedCount, std::uint64_t totalCount) {
    std::fprintf(stderr, "Modifyed : %llu\nTotal : %llu\n",
                 static_cast<unsigned long long>(modifiedCount),
                 static_cast<unsigned long long>(totalCount));
}
