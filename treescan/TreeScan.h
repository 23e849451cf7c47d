#pragma once

#include "platform/DirectoryListing.h"
#include "platform/ListedFile.h"
#include "platform/UserLocale.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class TTreeScanner;

/// A handler of the scanner's events, called with the scanner as the sender.
using TNotifyEvent = std::function<void(TTreeScanner& sender)>;

/// How a detailed entry writes its date.
enum _DateType : std::uint8_t {
    /// The local last-write time as text, to the even second as the packed form keeps it:
    /// `_Time_Format` when set, the default date-time text otherwise. Any year is written.
    dtDateTime = 0,
    /// The packed DOS date-time of the local last-write time, read as a signed 32-bit number;
    /// 0 (no valid packed date) for a year outside 1980..2107, which the form cannot hold.
    dtDosTime = 1,
};

/// The patterns of `mask`, in the order its items give them, duplicates kept: each item "*."
/// followed by an extension, up to the next ",", ";" or "|", gives "*." + extension without the
/// blanks and tabs that end it. Text before an item's "*." is ignored (blanks in front of an item
/// among it), an item without "*." gives nothing, and blanks inside an extension stay ("*.txt
/// *.doc" is one pattern).
std::vector<std::string> MaskPatterns(const std::string& mask);

/// Walks a folder tree in a fixed order and reports, through events, each folder it visits and
/// each file in it whose name matches one of the extension patterns of `FileMask`.
///
/// The order: a folder is announced (`OnDirectoryFound`) before anything in it; then come its
/// matching files (`OnFileFound`), sorted; then its sub-folders, sorted, each visited the same way;
/// and its end (`OnDirectoryDone`) comes after everything in its subtree. Names sort by the
/// user's locale collation of the names folded to lower case, with byte order breaking ties, so
/// two names that differ only in letter case are both reported.
///
/// The settings are read while the walk goes on: `FileMask` at the start of every folder's
/// listing (so a mask set in `OnDirectoryFound` already applies to that folder), `Recursive` in
/// each folder after its files have been reported, the details settings for every entry built.
/// What a folder reports is gathered before the first of its files is reported: files that
/// handlers create, rename or delete there change nothing for that folder.
///
/// Only folders are descended into and only regular files reported; a symbolic link is neither,
/// whatever it leads to (so a link cycle ends, and nothing outside the start folder is reached
/// through one). The metadata of version-control systems (an entry named ".git", folder or file,
/// ".hg", ".svn", ".bzr", "_darcs" or "CVS") is neither entered nor reported, whatever the mask;
/// nor is an entry whose name matches one of `ExcludedNames`.
/// Each folder is held open while it is visited and everything in it is reached relative to it,
/// so the walk goes to any depth, past the longest path the system takes. A folder that cannot be
/// listed is announced and done, with nothing in it; `OnDirectoryUnreadable` tells why, unless the
/// folder is simply missing.
///
/// The scanner catches nothing: an exception from a handler or from the message pump leaves the
/// walk at once and reaches the caller of `Search`, with no further event, `SearchInProgress` left
/// true and `FileFound()` holding the entry being reported.
class TTreeScanner {
public:
    /// The default values of every property; `Patterns()` empty.
    TTreeScanner();

    /// Called once for each matching file, with `FileFound()` holding its entry.
    TNotifyEvent OnFileFound;
    /// Called when the visit of a folder begins, with `FileFound()` holding its entry.
    TNotifyEvent OnDirectoryFound;
    /// Called when the visit of a folder ends; `FileFound()` is left as the last report set it.
    TNotifyEvent OnDirectoryDone;
    /// Called between `OnDirectoryFound` and the folder's files when the folder could not be
    /// opened or its listing failed midway (the files listed before are still reported), with
    /// `FileFound()` holding the folder's entry and `ReadFailure()` the reason. A folder that is
    /// missing, no folder, or a symbolic link is no failure. Unset, such a folder is as empty.
    TNotifyEvent OnDirectoryUnreadable;
    /// Lets waiting window messages through, once at the start of every folder visit. Unset,
    /// nothing is pumped. Whatever runs inside it may change the settings or start a nested
    /// `Search`, which runs to its end inside this one and whose settings the rest of this walk
    /// uses.
    std::function<void()> ProcessMessages;

    /// The folder where `Search` starts, "/" appended by `Search` when missing; empty means the
    /// process's current folder. A relative path stays relative.
    std::string InitialDirectory;
    /// Items "*." followed by an extension, separated by ",", ";" or "|", each giving the pattern
    /// "*." + extension (see MaskPatterns). Text before an item's "*." is ignored, an item without
    /// "*." gives nothing, and the extension runs to the next separator, dots and wildcards
    /// included, blanks and tabs at its end left out.
    std::string FileMask = "*.txt,*.doc;*.htm|*.exe";
    /// Details mode: every entry but the start folder's is followed by the separator, the size in
    /// bytes (whole, past 2 GiB too), the separator and the date (`_TypeOfDate`).
    bool _With_Detailes = false;
    /// The date format of detailed entries with `dtDateTime`, in the FormatDateTime notation;
    /// empty gives the default date-time text.
    std::string _Time_Format;
    /// How the date of a detailed entry is written.
    _DateType _TypeOfDate = dtDateTime;
    /// The text between the parts of a detailed entry; an empty one is reset to "," when a folder
    /// visit starts.
    std::string _DetailesSeparator = ",";
    /// Whether the folders below the start folder are visited.
    bool Recursive = true;
    /// Wildcard patterns of names (as in the mask: "*", "?", letter case ignored, "*.*" matches
    /// every name): a folder or file whose name matches one is neither entered nor reported. Read
    /// at the start of every folder's listing, like `FileMask`.
    std::vector<std::string> ExcludedNames;

    /// The entry being reported, or the last one reported.
    const std::string& FileFound() const { return fileFound; }
    /// While `OnFileFound` runs: the file being reported, to be reached through its open folder
    /// (see ConvertFile), with its bare path (no details) as `Path`.
    const ListedFile& FoundFile() const { return foundFile; }
    /// While `OnDirectoryUnreadable` runs: why the folder could not be read, as the system says it
    /// ("Permission denied").
    const std::string& ReadFailure() const { return readFailure; }
    /// True from the start of `Search` until its walk ends normally.
    bool SearchInProgress() const { return searchInProgress; }
    /// The sorted wildcard patterns made from `FileMask` at the last folder visit. An empty mask
    /// leaves them as the last non-empty one made them.
    const std::vector<std::string>& Patterns() const { return patterns; }

    /// The text of a detailed `entry` before the first occurrence of `_DetailesSeparator` (the
    /// whole entry when it holds none; empty for an empty entry). An empty separator is first reset
    /// to ",". The walk itself never parses entries: it keeps each folder's path beside its entry,
    /// so a separator inside a folder name, or one of several characters, cannot mislead it.
    std::string PathPart(const std::string& entry);

    /// Runs one whole walk from `InitialDirectory` and returns when it has ended. Starts with
    /// `FileFound()` empty; an empty `InitialDirectory` becomes the current folder, and a final
    /// "/" is appended when missing (the result stays in `InitialDirectory`).
    void Search();

private:
    struct ListedEntry;
    using EntryList = std::vector<ListedEntry>;
    struct Visit;
    class OpenVisits;

    void RestoreDefaultSeparator();
    /// Starts the visit of the folder `name` of `parent`, or of the start folder when `parent` is
    /// null: reports the folder and its files, and leaves the folder open, with the sub-folders
    /// still to visit, last in `visits`.
    void EnterFolder(OpenVisits& visits, const std::string& entry, OpenFolder* parent,
                     const std::string& name, const std::string& folderPath);
    EntryList SubFolders(const std::vector<DirectoryEntry>& listing,
                         const OpenFolder& folder) const;
    /// The listed regular files whose names match one of `patterns`.
    EntryList MatchingFiles(const std::vector<DirectoryEntry>& listing,
                            const OpenFolder& folder) const;
    void BuildPatternList(const std::string& mask);
    void BuildExclusionList();
    /// Whether the folded name of a listed entry matches one of `ExcludedNames`.
    bool IsExcluded(const std::wstring& foldedName) const;
    ListedEntry MakeListed(const std::string& name, std::wstring folded, std::string entry,
                           std::uint64_t inode = 0) const;
    std::string Details(std::int64_t size, std::time_t lastWrite) const;
    std::string DateText(std::time_t lastWrite) const;
    void Report(const TNotifyEvent& event);

    std::string fileFound;
    ListedFile foundFile;
    std::string readFailure;
    bool searchInProgress = false;
    std::vector<std::string> patterns;
    // `patterns` folded for matching, and the mask they were made from.
    std::vector<std::wstring> foldedPatterns;
    std::string patternsMask;
    // `ExcludedNames` folded for matching, as they stood at the last folder visit.
    std::vector<std::wstring> foldedExclusions;
    UserLocale locale;
};
