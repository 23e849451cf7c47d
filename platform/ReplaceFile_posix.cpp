#include "platform/ReplaceFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileStatus_posix.h"
#include "platform/LinkTarget.h"
#include "platform/PlatformError.h"
#include "platform/SystemIO_posix.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char newFileSuffix[] = "XXXXXX";

enum class Replacement { Done, NotCreated, NotWritten };

Replacement Replace(const std::string& path, std::string_view content, unsigned permissions) {
    // A hidden name without the target's suffix, so that nobody scanning the folder for its kind
    // of file picks up a half-written one.
    const std::size_t slash = path.rfind('/');
    std::string temporary =
        path.substr(0, slash + 1) + "." + path.substr(slash + 1) + "." + newFileSuffix;
    FileDescriptor file(mkstemp(temporary.data()));
    if (!file)
        return Replacement::NotCreated;
    const bool written = WriteAll(file.Get(), content) == content.size() &&
                         fchmod(file.Get(), static_cast<mode_t>(permissions)) == 0 &&
                         fsync(file.Get()) == 0;
    if (!file.Close() || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return Replacement::NotWritten;
    }
    // The rename is durable only once the folder is flushed. The new content is in place already,
    // so a folder that cannot be flushed is no failure.
    const FileDescriptor folder(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder)
        fsync(folder.Get());
    return Replacement::Done;
}

unsigned NewFilePermissions() {
    // The umask can only be read by setting it; the window that saves files runs one thread.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~static_cast<unsigned>(mask);
}

} // namespace

bool IsNewFileName(const std::string& name, const std::string& targetName) {
    const std::string prefix = "." + targetName + ".";
    return name.size() == prefix.size() + sizeof newFileSuffix - 1 &&
           name.compare(0, prefix.size(), prefix) == 0;
}

bool ReplaceFile(const std::string& path, std::string_view content, unsigned permissions) {
    return Replace(path, content, permissions) == Replacement::Done;
}

void WriteWholeFile(const std::string& path, std::string_view content) {
    const std::string target = FinalLinkTarget(path);
    unsigned permissions = 0;
    struct stat status {};
    if (stat(target.c_str(), &status) == 0) {
        // Opening a FIFO or device would block or write somewhere the user did not mean.
        if (!S_ISREG(status.st_mode) || IsReadOnly(status))
            throw EFCreateError(path);
        permissions = status.st_mode & 07777;
    } else {
        permissions = NewFilePermissions();
    }
    switch (Replace(target, content, permissions)) {
    case Replacement::Done:
        return;
    case Replacement::NotCreated:
        throw EFCreateError(path);
    case Replacement::NotWritten:
        throw EWriteError(path);
    }
}
