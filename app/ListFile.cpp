#include "app/ListFile.h"

#include "platform/FileExists.h"
#include "platform/PlatformError.h"
#include "platform/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void SaveLinesToFile(const std::vector<std::string>& lines, const std::string& fileName) {
    struct stat status {};
    // Opening a FIFO or device would block or write somewhere the user did not mean.
    if (stat(fileName.c_str(), &status) == 0 && (!S_ISREG(status.st_mode) || IsReadOnly(status)))
        throw EFCreateError(fileName);
    const int file = open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0)
        throw EFCreateError(fileName);

    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    const bool written = WriteAll(file, text);
    if (close(file) != 0 || !written)
        throw EWriteError();
}
