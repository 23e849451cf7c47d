/*
 * Mirrors the program's context-menu verbs into two files under the user's data folder. One is an
 * application entry listing the MIME types of the given extensions and, when asked, folders; the
 * other is a KDE service menu running the same command. Only files that carry the managed mark
 * line are rewritten or removed; anything else at those paths belongs to somebody else and makes
 * the operation fail. MirrorVerbs writes both files, or removes them when no MIME type is left;
 * RemoveVerbMirror removes both; either refreshes the desktop database when the entry file itself
 * changed.
 */
#include "platform/VerbMirror.h"

#include "platform/DesktopExec.h"
#include "platform/MimeGlobs.h"
#include "platform/PlatformError.h"
#include "platform/ReplaceFile.h"
#include "platform/XdgFolders.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const std::string entryName = "Ostrel Eolvert";
// IsOurs matches this only as a whole line ending in a newline.
const std::string managedMark = "X-Eolvert-Managed=true";

struct MirrorFile {
    std::string folder;
    std::string path;
    // The permission bits the file must end up with.
    mode_t mode;
};

/// The desktop entry, then the service menu; none when there is no home folder.
std::optional<std::pair<MirrorFile, MirrorFile>> MirrorFiles() {
    const std::string dataHome = XdgDataHome();
    if (dataHome.empty())
        return std::nullopt;
    const std::string applications = dataHome + "/applications";
    const std::string serviceMenus = dataHome + "/kio/servicemenus";
    // Current KDE runs a user's service menu only when it is executable.
    return std::pair{MirrorFile{applications, applications + "/eolvert.desktop", 0644},
                     MirrorFile{serviceMenus, serviceMenus + "/eolvert.desktop", 0755}};
}

// None means nothing is at the path; Ours means a regular file carrying the mark; Foreign means
// anything else.
enum class Occupant { None, Ours, Foreign };

struct Existing {
    Occupant occupant = Occupant::None;
    std::string content;
    mode_t mode = 0;
};

bool IsOurs(const std::string& content) {
    // The leading newline lets the mark match on the first line; a mark on a last line without a
    // newline does not match.
    return ("\n" + content).find("\n" + managedMark + "\n") != std::string::npos;
}

Existing Inspect(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        // A dangling link is somebody's, even though it leads nowhere.
        struct stat link {};
        // Any other stat failure, such as a denied search, also counts as Foreign.
        const bool absent = errno == ENOENT && lstat(path.c_str(), &link) != 0;
        return {absent ? Occupant::None : Occupant::Foreign, {}, 0};
    }
    // Anything but a regular file is never ours, and a FIFO is never opened, so nothing blocks.
    if (!S_ISREG(status.st_mode))
        return {Occupant::Foreign, {}, 0};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // A file that cannot be read counts as Foreign, so it is never overwritten.
    if (!in)
        return {Occupant::Foreign, {}, 0};
    // The mode is kept so that Sync can correct the permission bits without rewriting the file.
    return {IsOurs(content.str()) ? Occupant::Ours : Occupant::Foreign, content.str(),
            status.st_mode};
}

/// Creates `folder` and its missing parents, private to the user as the base-directory rules ask.
bool MakeFolders(const std::string& folder) {
    // The search starts at 1, so the root slash of an absolute path never yields an empty prefix.
    // For example, "/a/b" creates "/a", then "/a/b", and an existing one is accepted.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat status {};
    // EEXIST would also come from a non-folder, so the final path is checked to be a folder.
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

enum class Outcome { InLine, Changed, Failed };

Outcome Sync(const MirrorFile& file, const std::string& content) {
    const Existing existing = Inspect(file.path);
    if (existing.occupant == Occupant::Foreign)
        return Outcome::Failed;
    // The content already matches, so at most the permission bits need setting.
    if (existing.occupant == Occupant::Ours && existing.content == content) {
        if ((existing.mode & 07777) == file.mode)
            return Outcome::InLine;
        return chmod(file.path.c_str(), file.mode) == 0 ? Outcome::InLine : Outcome::Failed;
    }
    // Folders are made only when the file must actually be written.
    if (!MakeFolders(file.folder) || !ReplaceFile(file.path, content, file.mode))
        return Outcome::Failed;
    return Outcome::Changed;
}

enum class Removal { Removed, Absent, Foreign, Failed };

Removal Remove(const MirrorFile& file) {
    const Existing existing = Inspect(file.path);
    if (existing.occupant == Occupant::None)
        return Removal::Absent;
    if (existing.occupant == Occupant::Foreign)
        return Removal::Foreign;
    if (unlink(file.path.c_str()) == 0)
        return Removal::Removed;
    // ENOENT here means the file vanished after Inspect, which counts as absent.
    return errno == ENOENT ? Removal::Absent : Removal::Failed;
}

bool IsGone(Removal removal) {
    return removal == Removal::Removed || removal == Removal::Absent;
}

/// Lets launchers see the new MIME types of the desktop entries in `folder` at once. The command
/// is optional: where it is missing, launchers fall back to reading the entries themselves.
void RefreshDesktopDatabase(const std::string& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and output go to /dev/null; standard error is then duplicated from output.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string command = "update-desktop-database";
    std::string quiet = "-q";
    std::string target = folder;
    char* argv[] = {command.data(), quiet.data(), target.data(), nullptr};
    pid_t child = 0;
    // When the command cannot be spawned nothing happens. Otherwise the child is waited for,
    // retrying on EINTR, and its exit status is ignored.
    if (posix_spawnp(&child, command.c_str(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

std::vector<std::string> MimeTypesOf(const std::vector<std::string>& extensions, bool folderVerb) {
    std::vector<std::string> mimeTypes;
    if (folderVerb)
        mimeTypes.push_back("inode/directory");
    // The glob lists are long; they are read only where an extension is to be looked up.
    if (extensions.empty())
        return mimeTypes;
    const MimeGlobs globs;
    for (const std::string& extension : extensions) {
        const std::string mimeType = globs.MimeTypeOfExtension(extension);
        // Extensions with no known type add nothing, and each type appears once. The list is
        // therefore empty when no extension is known and there is no folder verb.
        if (!mimeType.empty() && std::ranges::find(mimeTypes, mimeType) == mimeTypes.end())
            mimeTypes.push_back(mimeType);
    }
    return mimeTypes;
}

std::string ListValue(const std::vector<std::string>& items) {
    std::string value;
    for (const std::string& item : items)
        value += item + ";";
    return value;
}

const std::string heading = "# Written by Eolvert for its context-menu entries; rewritten when "
                            "they change.\n[Desktop Entry]\n";

std::string DesktopEntryText(const std::string& exec, const std::string& mimeTypes) {
    // The mark follows MimeType inside the [Desktop Entry] group.
    return heading + "Type=Application\nName=" + entryName +
           "\nComment=Change the line endings of text files\nExec=" + exec +
           "\nIcon=eolvert\nTerminal=false\nCategories=Utility;TextTools;\nMimeType=" + mimeTypes +
           "\n" + managedMark + "\n";
}

// KDE's own examples say Type=Service, which the desktop entry rules do not define for these keys;
// KDE reads the actions and MIME types whatever the type, so the file stays a valid application.
std::string ServiceMenuText(const std::string& exec, const std::string& mimeTypes) {
    // The mark stays in the main group, ahead of the action group.
    return heading + "Type=Application\nName=" + entryName + "\nExec=" + exec +
           "\nIcon=eolvert\nMimeType=" + mimeTypes +
           "\nActions=eolvert;\nX-KDE-Priority=TopLevel\n" + managedMark +
           "\n\n[Desktop Action eolvert]\nName=" + entryName + "\nIcon=eolvert\nExec=" + exec +
           "\n";
}

} // namespace

bool MirrorVerbs(const std::string& programPath, const std::vector<std::string>& extensions,
                 bool folderVerb) {
    const auto files = MirrorFiles();
    const std::optional<std::string> program = DesktopExecArgument(programPath);
    // Nothing is touched unless there is a data folder, the path is absolute and it can be quoted
    // for Exec.
    if (!files || !program || programPath.empty() || programPath[0] != '/')
        return false;
    const auto& [entry, serviceMenu] = *files;
    const std::vector<std::string> mimeTypes = MimeTypesOf(extensions, folderVerb);

    bool inLine = true;
    bool entryChanged = false;
    if (mimeTypes.empty()) {
        const Removal entryRemoval = Remove(entry);
        entryChanged = entryRemoval == Removal::Removed;
        // The service menu is removed only when the entry is gone.
        inLine = IsGone(entryRemoval) && IsGone(Remove(serviceMenu));
    } else {
        // %f hands the chosen file's path to the program, one file per launch.
        const std::string exec = *program + " %f";
        const std::string list = ListValue(mimeTypes);
        const Outcome entryOutcome = Sync(entry, DesktopEntryText(exec, list));
        entryChanged = entryOutcome == Outcome::Changed;
        // The service menu is synced even when the entry failed.
        const Outcome menuOutcome = Sync(serviceMenu, ServiceMenuText(exec, list));
        inLine = entryOutcome != Outcome::Failed && menuOutcome != Outcome::Failed;
    }
    // Only a rewritten or removed entry triggers a refresh; a mode fix or a service-menu change
    // does not.
    if (entryChanged)
        RefreshDesktopDatabase(entry.folder);
    return inLine;
}

std::vector<std::string> RemoveVerbMirror() {
    const auto files = MirrorFiles();
    if (!files)
        return {};
    const auto& [entry, serviceMenu] = *files;
    const Removal entryRemoval = Remove(entry);
    const Removal menuRemoval = Remove(serviceMenu);
    std::vector<std::string> removed;
    if (entryRemoval == Removal::Removed)
        removed.push_back(entry.path);
    if (menuRemoval == Removal::Removed)
        removed.push_back(serviceMenu.path);
    // Also when the service menu failed: the removed entry must leave the database.
    if (entryRemoval == Removal::Removed)
        RefreshDesktopDatabase(entry.folder);
    // The throw comes after the refresh, and an entry failure is reported before a service-menu
    // failure.
    if (entryRemoval == Removal::Failed)
        throw EPlatformError("Cannot remove file " + entry.path, entry.path);
    if (menuRemoval == Removal::Failed)
        throw EPlatformError("Cannot remove file " + serviceMenu.path, serviceMenu.path);
    return removed;
}
