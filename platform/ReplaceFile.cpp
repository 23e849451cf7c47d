#include "platform/ReplaceFile.h"

#include "platform/FileDescriptor.h"
#include "platform/LinkTarget.h"
#include "platform/WriteAll.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char newFileSuffix[] = "XXXXXX";

} // namespace

bool IsNewFileName(const std::string& name, const std::string& targetName) {
    const std::string prefix = "." + targetName + ".";
    return name.size() == prefix.size() + sizeof newFileSuffix - 1 &&
           name.compare(0, prefix.size(), prefix) == 0;
}

bool ReplaceFile(const std::string& path, const std::string& content, mode_t mode) {
    // A hidden name without the target's suffix, so that nobody scanning the folder for its kind
    // of file picks up a half-written one.
    const std::size_t slash = path.rfind('/');
    std::string temporary =
        path.substr(0, slash + 1) + "." + path.substr(slash + 1) + "." + newFileSuffix;
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, content) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename is durable only once the folder is flushed. The new content is in place already,
    // so a folder that cannot be flushed is no failure.
    const FileDescriptor folder(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder)
        fsync(folder.Get());
    return true;
}
