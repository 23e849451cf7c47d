#include "cli/SavedList.h"

#include "platform/PlatformError.h"

SavedList::SavedList(const std::string& path) : file(std::fopen(path.c_str(), "wbe")) {
    if (!file)
        throw EFCreateError(path);
}

SavedList::~SavedList() {
    if (file)
        std::fclose(file);
}

void SavedList::Add(const std::string& line) {
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() ||
        std::fwrite("\r\n", 1, 2, file) != 2)
        throw EWriteError();
}

void SavedList::Close() {
    if (!file)
        return;
    std::FILE* closing = file;
    file = nullptr;
    if (std::fclose(closing) != 0)
        throw EWriteError();
}
