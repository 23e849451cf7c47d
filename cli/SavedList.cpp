/*
 * Writes the -o list through a C stdio file and remembers that file's identity from fstat, so
 * IsNamedBy can tell whether another path names the same file. Add ends each line with CR LF, and
 * Close reports a failed final flush as EWriteError.
 */
#include "cli/SavedList.h"

#include "platform/PlatformError.h"

#include <sys/stat.h>

SavedList::SavedList(const std::string& path) : path(path), file(std::fopen(path.c_str(), "wbe")) {
    struct stat status {};
    if (!file || fstat(fileno(file), &status) != 0)
        throw EFCreateError(path);
    identity = FileIdentity::Of(status);
}

bool SavedList::IsNamedBy(const std::string& path) const {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && FileIdentity::Of(status) == identity;
}

SavedList::~SavedList() {
    if (file)
        std::fclose(file);
}

void SavedList::Add(const std::string& line) {
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() ||
        std::fwrite("\r\n", 1, 2, file) != 2)
        throw EWriteError(path);
}

void SavedList::Close() {
    if (!file)
        return;
    std::FILE* closing = file;
    // The member is cleared before fclose, so the destructor never closes the stream a second
    // time, even when Close throws.
    file = nullptr;
    if (std::fclose(closing) != 0)
        throw EWriteError(path);
}
