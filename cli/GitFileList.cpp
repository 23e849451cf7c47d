#include "cli/GitFileList.h"

#include "cli/CommandLine.h"
#include "platform/CommandOutput.h"

std::unordered_set<std::string> GitListedFiles(const std::string& folder) {
    // NUL-ended names reach us as they are, newlines and bytes that are not UTF-8 included; git
    // itself applies .gitignore, .git/info/exclude and core.excludesFile.
    const CommandOutput listing = RunCommand(
        {"git", "-C", folder, "ls-files", "-z", "--cached", "--others", "--exclude-standard"});
    if (listing.status != 0) {
        std::string reason = listing.err.substr(0, listing.err.find('\n'));
        if (reason.empty())
            reason = "git ls-files failed";
        throw UsageError(folder + ": --git needs a folder in a git work tree (" + reason + ")");
    }
    std::unordered_set<std::string> files;
    for (std::size_t start = 0; start < listing.out.size();) {
        const std::size_t end = listing.out.find('\0', start);
        files.insert(listing.out.substr(start, end - start));
        start = end == std::string::npos ? listing.out.size() : end + 1;
    }
    return files;
}
