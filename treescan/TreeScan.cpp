#include "treescan/TreeScan.h"

#include "platform/CurrentDir.h"
#include "platform/DateTimeText.h"
#include "platform/DosDateTime.h"
#include "platform/NameFolding.h"
#include "platform/Wildcard.h"

#include <algorithm>
#include <deque>
#include <optional>

struct TTreeScanner::ListedEntry {
    std::wstring Key;
    std::string Name;
    std::string Entry;
    std::uint64_t Inode;
};

// A folder whose visit has begun and not ended: open, with the sub-folders still to visit.
struct TTreeScanner::Visit {
    std::optional<OpenFolder> Folder;
    std::string FolderPath;
    EntryList SubFolders;
    std::size_t NextSubFolder = 0;
};

// The visits under way, the start folder's first. They are kept here rather than in nested calls,
// so that a tree of any depth is walked in a stack of fixed size. A folder is closed before its
// parent, as each may have let go of its parent's descriptor and takes it up again on closing,
// also when a handler's exception ends the walk.
class TTreeScanner::OpenVisits {
public:
    OpenVisits() = default;
    OpenVisits(const OpenVisits&) = delete;
    OpenVisits& operator=(const OpenVisits&) = delete;
    ~OpenVisits() {
        while (!visits.empty())
            visits.pop_back();
    }

    bool Empty() const { return visits.empty(); }
    Visit& Last() { return visits.back(); }
    // A new visit, last; those already there stay where they are.
    Visit& Begin() { return visits.emplace_back(); }
    void EndLast() { visits.pop_back(); }

private:
    std::deque<Visit> visits;
};

namespace {

// The order of the sorted lists: collation of the folded names, then their bytes, so that names
// differing only in letter case keep a fixed order and both stay in the list.
template <typename Entry> void SortByName(std::vector<Entry>& list) {
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        return a.Key != b.Key ? a.Key < b.Key : a.Name < b.Name;
    });
}

// The metadata of version-control systems: converting inside it corrupts the repository, so the
// walk never enters or reports it. A ".git" file (worktrees, submodules) names the repository.
bool IsVersionControlMetadata(const std::string& name) {
    static const std::string names[] = {".git", ".hg", ".svn", ".bzr", "_darcs", "CVS"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The blanks and tabs that may stand around a mask item.
constexpr const char* itemBlanks = " \t";

} // namespace

std::vector<std::string> MaskPatterns(const std::string& mask) {
    std::vector<std::string> patterns;
    std::size_t i = 0;
    while (i < mask.size()) {
        if (mask[i] == '*' && i + 1 < mask.size() && mask[i + 1] == '.') {
            const std::size_t end = std::min(mask.find_first_of(",;|", i + 2), mask.size());
            std::string pattern = "*." + mask.substr(i + 2, end - i - 2);
            pattern.erase(pattern.find_last_not_of(itemBlanks) + 1);
            patterns.push_back(std::move(pattern));
            i = end + 1;
        } else if (mask[i] == '*') {
            i += 2;
        } else {
            ++i;
        }
    }
    return patterns;
}

TTreeScanner::TTreeScanner() = default;

void TTreeScanner::Search() {
    searchInProgress = true;
    fileFound.clear();
    if (InitialDirectory.empty())
        InitialDirectory = GetCurrentDir();
    if (InitialDirectory.back() != '/')
        InitialDirectory += '/';
    // A copy: a handler may set InitialDirectory for a later search while this one walks.
    const std::string start = InitialDirectory;
    OpenVisits visits;
    EnterFolder(visits, start, nullptr, {}, start);
    while (!visits.Empty()) {
        Visit& visit = visits.Last();
        if (visit.NextSubFolder < visit.SubFolders.size()) {
            const ListedEntry& sub = visit.SubFolders[visit.NextSubFolder++];
            EnterFolder(visits, sub.Entry, &*visit.Folder, sub.Name,
                        visit.FolderPath + sub.Name + "/");
            continue;
        }
        visit.SubFolders = EntryList();
        Report(OnDirectoryDone);
        // The folder closes with its visit.
        visits.EndLast();
    }
    searchInProgress = false;
}

std::string TTreeScanner::PathPart(const std::string& entry) {
    if (entry.empty())
        return {};
    RestoreDefaultSeparator();
    return entry.substr(0, entry.find(_DetailesSeparator));
}

void TTreeScanner::RestoreDefaultSeparator() {
    if (_DetailesSeparator.empty())
        _DetailesSeparator = ",";
}

void TTreeScanner::EnterFolder(OpenVisits& visits, const std::string& entry, OpenFolder* parent,
                               const std::string& name, const std::string& folderPath) {
    RestoreDefaultSeparator();
    if (ProcessMessages) {
        // A copy, so that a pump that replaces ProcessMessages does not destroy what is running.
        const auto pump = ProcessMessages;
        pump();
    }
    fileFound = entry;
    Report(OnDirectoryFound);

    Visit& visit = visits.Begin();
    visit.FolderPath = folderPath;
    std::optional<OpenFolder>& folder = visit.Folder;
    if (parent)
        folder.emplace(*parent, name, folderPath);
    else
        folder.emplace(folderPath);
    // One read of the folder serves the sub-folder list and every pattern; it is let go before
    // anything is reported, so a deep walk holds only the sorted lists of its open visits.
    EntryList folders;
    EntryList files;
    {
        std::string failure = folder->Failure();
        const std::vector<DirectoryEntry> listing = ReadDirectory(*folder, failure);
        BuildExclusionList();
        folders = SubFolders(listing, *folder);
        BuildPatternList(FileMask);
        files = MatchingFiles(listing, *folder);
        if (!failure.empty()) {
            readFailure = std::move(failure);
            Report(OnDirectoryUnreadable);
        }
    }

    for (const ListedEntry& file : files) {
        fileFound = file.Entry;
        foundFile = {&*folder,
                     file.Name,
                     {folder->Device(), file.Inode},
                     folderPath + file.Name};
        Report(OnFileFound);
    }
    // The folder closes with its visit.
    foundFile.Folder = nullptr;
    files = EntryList();

    if (Recursive)
        visit.SubFolders = std::move(folders);
}

TTreeScanner::EntryList TTreeScanner::SubFolders(const std::vector<DirectoryEntry>& listing,
                                                 const OpenFolder& folder) const {
    EntryList folders;
    for (const DirectoryEntry& listed : listing) {
        if (listed.Type != EntryType::Folder || IsVersionControlMetadata(listed.Name))
            continue;
        std::wstring folded = FoldCase(listed.Name, locale);
        if (IsExcluded(folded))
            continue;
        std::string folderEntry = folder.Path() + listed.Name + "/";
        if (_With_Detailes) {
            const auto status = StatusOf(folder, listed.Name);
            if (!status)
                continue; // gone since the listing
            folderEntry += Details(status->Size, status->LastWrite);
        }
        folders.push_back(MakeListed(listed.Name, std::move(folded), folderEntry));
    }
    SortByName(folders);
    return folders;
}

TTreeScanner::EntryList TTreeScanner::MatchingFiles(const std::vector<DirectoryEntry>& listing,
                                                    const OpenFolder& folder) const {
    EntryList files;
    for (const DirectoryEntry& listed : listing) {
        if (listed.Type != EntryType::File || IsVersionControlMetadata(listed.Name))
            continue;
        std::wstring folded = FoldCase(listed.Name, locale);
        if (IsExcluded(folded) || std::none_of(foldedPatterns.begin(), foldedPatterns.end(),
                                               [&](const std::wstring& pattern) {
                                                   return WildcardMatch(pattern, folded);
                                               }))
            continue;
        std::string fileEntry = folder.Path() + listed.Name;
        if (_With_Detailes) {
            const auto status = StatusOf(folder, listed.Name);
            if (!status)
                continue; // gone since the listing
            fileEntry += Details(status->Size, status->LastWrite);
        }
        files.push_back(
            MakeListed(listed.Name, std::move(folded), std::move(fileEntry), listed.Inode));
    }
    SortByName(files);
    return files;
}

void TTreeScanner::BuildPatternList(const std::string& mask) {
    // An empty mask keeps the patterns of the last mask that gave any; the same mask as last time
    // gives the same patterns.
    if (mask.empty() || mask == patternsMask)
        return;
    patternsMask = mask;
    EntryList sorted;
    for (const std::string& pattern : MaskPatterns(mask))
        sorted.push_back(MakeListed(pattern, FoldCase(pattern, locale), pattern));
    SortByName(sorted);
    patterns.clear();
    foldedPatterns.clear();
    for (const ListedEntry& pattern : sorted) {
        if (!patterns.empty() && patterns.back() == pattern.Name)
            continue;
        patterns.push_back(pattern.Name);
        foldedPatterns.push_back(FoldCase(pattern.Name, locale));
    }
}

void TTreeScanner::BuildExclusionList() {
    foldedExclusions.clear();
    for (const std::string& excluded : ExcludedNames)
        foldedExclusions.push_back(FoldCase(excluded, locale));
}

bool TTreeScanner::IsExcluded(const std::wstring& foldedName) const {
    return std::any_of(
        foldedExclusions.begin(), foldedExclusions.end(),
        [&](const std::wstring& pattern) { return WildcardMatch(pattern, foldedName); });
}

TTreeScanner::ListedEntry TTreeScanner::MakeListed(const std::string& name, std::wstring folded,
                                                   std::string entry, std::uint64_t inode) const {
    return {CollationKey(folded, locale), name, std::move(entry), inode};
}

std::string TTreeScanner::Details(std::int64_t size, std::time_t lastWrite) const {
    // The whole size, even past 2 GiB, rather than a wrapped 32-bit number.
    return _DetailesSeparator + std::to_string(size) + _DetailesSeparator + DateText(lastWrite);
}

std::string TTreeScanner::DateText(std::time_t lastWrite) const {
    if (_TypeOfDate == dtDosTime) {
        // The packed form cannot hold years outside 1980..2107: 0, which is no valid packed date.
        const auto packed = ToDosDateTime(lastWrite);
        return std::to_string(packed ? static_cast<std::int32_t>(*packed) : 0);
    }
    // The moment the packed form would keep (seconds in steps of two), for any year.
    auto moment = ToLocalDateTime(lastWrite);
    if (!moment)
        return {};
    moment->Second -= moment->Second % 2;
    return _Time_Format.empty() ? DateTimeToStr(*moment, locale)
                                : FormatDateTime(_Time_Format, *moment, locale);
}

void TTreeScanner::Report(const TNotifyEvent& event) {
    if (!event)
        return;
    // A copy, so that a handler that replaces its own event does not destroy what is running.
    const TNotifyEvent handler = event;
    handler(*this);
}
