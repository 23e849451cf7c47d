#pragma once

#include "cli/ProgressLine.h"
#include "cli/SavedList.h"
#include "convert/LineEndingConverter.h"

#include <cstdint>
#include <optional>
#include <string>

/// What a run of eolvert-cli tells: the path of each modified file on stdout, as given and in
/// order (and in the saved list, when asked for), or a line of line-end counts for each file found;
/// each file or folder that could not be done on stderr; progress on a terminal; the counts at the
/// end.
class RunReport {
public:
    /// `saveList` names the list file of -o, or is empty. Each path printed on stdout ends with
    /// `pathEnd`. Throws EFCreateError when the list file cannot be created.
    RunReport(bool showProgress, const std::string& saveList, char pathEnd);

    /// Work on `where` (a file, or the folder being walked) goes on; `modifiedCount` and
    /// `totalCount` are the counts so far.
    void ShowProgress(const std::string& where, std::uint64_t modifiedCount,
                      std::uint64_t totalCount);

    /// True when `path` names the saved list, which the run must not convert: its lines would be
    /// lost.
    bool IsSavedList(const std::string& path) const;
    /// True when `file` is the saved list.
    bool IsSavedList(FileIdentity file) const;

    /// `path` was left alone for looking binary: says so on stderr.
    void FileSkippedAsBinary(const std::string& path);

    /// `path` counts as modified. Throws EWriteError when the saved list or stdout cannot take it
    /// (a reader of stdout that went away included), which ends the run with the file in hand done.
    void FileModified(const std::string& path);

    /// `path` is of `kind` and holds `counts`: "CRLF<TAB>LF<TAB>CR<TAB>KIND<TAB>PATH" on stdout,
    /// KIND being text, utf-8-bom, utf-16le, utf-16be or binary, after a line that names the
    /// columns the first time when stdout is a terminal. Throws EWriteError as FileModified does.
    void FileInfo(const std::string& path, FileKind kind, const LineEndCounts& counts);

    /// The file or folder `path` could not be done: "eolvert-cli: PATH: MESSAGE" on stderr, after
    /// what was printed before.
    void Failed(const std::string& path, const std::string& message);

    /// Ends a run that went through: flushes stdout and closes the saved list. Throws EWriteError
    /// when stdout or the list could not be written.
    void Finish();

    /// Writes "Modifyed : N" and "Total : N" on stderr, the last word of a run that went through.
    void ShowCounts(std::uint64_t modifiedCount, std::uint64_t totalCount);

private:
    /// "eolvert-cli: PATH: MESSAGE" on stderr, after what was printed before.
    void Tell(const std::string& path, const std::string& message);
    /// Writes `text`, then `path` ended by the path end, on stdout.
    void PrintPath(const std::string& text, const std::string& path);

    ProgressLine progress;
    std::optional<SavedList> savedList;
    char pathEnd;
    // A line of --info was printed; the first asks whether stdout is a terminal.
    bool infoStarted = false;
};
