#include "platform/SpillFile.h"

#include "platform/PlatformError.h"
#include "platform/SystemIO_posix.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

} // namespace

SpillFile::SpillFile() {
    const std::string folder = TemporaryFolder();
    file.Reset(open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600));
    if (file)
        return;
    // Some file systems cannot make a file without a name: one is made with a name and the name
    // is taken away at once.
    std::string name = folder + "/.eolvert-spill-XXXXXX";
    file.Reset(mkostemp(name.data(), O_CLOEXEC));
    if (!file)
        throw EFCreateError(folder);
    unlink(name.c_str());
}

void SpillFile::Write(const char* data, std::size_t count) {
    if (WriteAll(file.Get(), {data, count}) != count)
        throw EWriteError();
    size += count;
}

std::size_t SpillFile::ReadAt(std::uint64_t offset, char* destination, std::size_t count) const {
    const std::optional<std::size_t> got = ReadAllAt(file.Get(), offset, destination, count);
    if (!got)
        throw EReadError();
    return *got;
}
