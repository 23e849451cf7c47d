/*
 * Splits paths by their last slash into folder and name, and follows symbolic links at a path's
 * last component by hand. Each link's text is read and a relative one is joined to the link's
 * folder, for at most 40 links.
 */
#include "platform/LinkTarget.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel's own limit on links followed while resolving one path.
constexpr int maxLinksFollowed = 40;

std::string ReadLink(const std::string& path, std::size_t expectedSize) {
    // A link's st_size gives its text length, so one byte more shows the text was not cut short;
    // with no size known the buffer starts at 256 and doubles while readlink fills it.
    std::string target(expectedSize ? expectedSize + 1 : 256, '\0');
    for (;;) {
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return {};
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

} // namespace

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FinalLinkTarget(const std::string& path) {
    std::string current = path;
    for (int followed = 0; followed < maxLinksFollowed; ++followed) {
        struct stat status {};
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        const std::string target = ReadLink(current, static_cast<std::size_t>(status.st_size));
        if (target.empty())
            return current;
        // A relative target of a bare name stays relative to the working folder; otherwise link
        // `/a/b` to `c` gives `/a/c`, and `/b` to `c` gives `/c`.
        if (target.front() == '/' || current.find('/') == std::string::npos)
            current = target;
        else if (const std::string folder = FolderOf(current); folder == "/")
            current = "/" + target;
        else
            current = folder + "/" + target;
    }
    return current;
}
