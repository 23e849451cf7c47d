#include "platform/VerbMirror.h"

#include "platform/DesktopExec.h"
#include "platform/FileManagerEntryTexts.h"
#include "platform/LinkTarget.h"
#include "platform/MimeGlobs.h"
#include "platform/PlatformError.h"
#include "platform/SystemIO_posix.h"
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

/// A file through which a file manager offers the program: where it lies under the data folder,
/// its permission bits, and its text for a program and a list of MIME types.
struct MirrorFile {
    std::string path;
    mode_t mode;
    std::string (*text)(const std::string& program, const std::string& mimeTypes);
};

// KDE and Nautilus run a user's service menu or script only when it is executable. The names are
// the program's own, so that no package's file can have them.
const MirrorFile mirrorFiles[] = {
    {"kio/servicemenus/eolvert-context-menu.desktop", 0755, ServiceMenuText},
    {"nemo/actions/eolvert-context-menu.nemo_action", 0644, NemoActionText},
    {"file-manager/actions/eolvert-context-menu.desktop", 0644, FileManagerActionText},
    {"nautilus/scripts/Ostrel Eolvert", 0755,
     [](const std::string& program, const std::string&) { return NautilusScriptText(program); }},
};

/// What earlier versions wrote, removed wherever it is ours: a desktop entry that made the program
/// the default application of folders and of the mask's types, and the service menu's old name.
const std::string legacyDesktopEntry = "applications/eolvert.desktop";
const std::string legacyFiles[] = {legacyDesktopEntry, "kio/servicemenus/eolvert.desktop"};

enum class Occupant { None, Ours, Foreign };

struct Existing {
    Occupant occupant = Occupant::None;
    std::string content;
    mode_t mode = 0;
};

/// A line that is ManagedMark, or ManagedMark as a comment of a script.
bool IsOurs(const std::string& content) {
    const std::string lines = "\n" + content;
    return lines.find("\n" + ManagedMark + "\n") != std::string::npos ||
           lines.find("\n# " + ManagedMark + "\n") != std::string::npos;
}

Existing Inspect(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        // A dangling link is somebody's, even though it leads nowhere.
        struct stat link {};
        const bool absent = errno == ENOENT && lstat(path.c_str(), &link) != 0;
        return {absent ? Occupant::None : Occupant::Foreign, {}, 0};
    }
    // Anything but a regular file is never ours, and a FIFO is never opened, so nothing blocks.
    if (!S_ISREG(status.st_mode))
        return {Occupant::Foreign, {}, 0};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in)
        return {Occupant::Foreign, {}, 0};
    return {IsOurs(content.str()) ? Occupant::Ours : Occupant::Foreign, content.str(),
            status.st_mode};
}

/// Creates `folder` and its missing parents, private to the user as the base-directory rules ask.
bool MakeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat status {};
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

/// Puts `content` at `path` with permission bits `mode`, unless a file that is not ours is there.
/// True when the file is in line afterwards.
bool Sync(const std::string& path, const std::string& content, mode_t mode) {
    const Existing existing = Inspect(path);
    if (existing.occupant == Occupant::Foreign)
        return false;
    if (existing.occupant == Occupant::Ours && existing.content == content)
        return (existing.mode & 07777) == mode || chmod(path.c_str(), mode) == 0;
    return MakeFolders(FolderOf(path)) && ReplaceFile(path, content, mode);
}

enum class Removal { Removed, Absent, Foreign, Failed };

Removal Remove(const std::string& path) {
    const Existing existing = Inspect(path);
    if (existing.occupant == Occupant::None)
        return Removal::Absent;
    if (existing.occupant == Occupant::Foreign)
        return Removal::Foreign;
    if (unlink(path.c_str()) == 0)
        return Removal::Removed;
    return errno == ENOENT ? Removal::Absent : Removal::Failed;
}

/// Lets launchers see at once that a desktop entry in `folder` has gone. The command is optional:
/// where it is missing, launchers fall back to reading the entries themselves.
void RefreshDesktopDatabase(const std::string& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string command = "update-desktop-database";
    std::string quiet = "-q";
    std::string target = folder;
    char* argv[] = {command.data(), quiet.data(), target.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, command.c_str(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        RetryInterrupted([&] { return waitpid(child, &status, 0); });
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

/// Removes what earlier versions wrote, where it is ours; the paths removed go to `removed`. False
/// when a file of ours could not be removed, whose path then goes to `failed` (the first only).
bool RemoveLegacyFiles(const std::string& dataHome, std::vector<std::string>& removed,
                       std::string& failed) {
    bool gone = true;
    for (const std::string& legacy : legacyFiles) {
        const std::string path = dataHome + "/" + legacy;
        const Removal removal = Remove(path);
        if (removal == Removal::Removed) {
            removed.push_back(path);
            if (legacy == legacyDesktopEntry)
                RefreshDesktopDatabase(FolderOf(path));
        } else if (removal == Removal::Failed) {
            gone = false;
            if (failed.empty())
                failed = path;
        }
    }
    return gone;
}

} // namespace

bool MirrorVerbs(const std::string& programPath, const std::vector<std::string>& extensions,
                 bool folderVerb) {
    const std::string dataHome = XdgDataHome();
    if (dataHome.empty() || !DesktopExecArgument(programPath) || programPath.empty() ||
        programPath[0] != '/')
        return false;
    std::vector<std::string> removed;
    std::string failed;
    bool inLine = RemoveLegacyFiles(dataHome, removed, failed);
    const std::string mimeTypes = ListValue(MimeTypesOf(extensions, folderVerb));
    for (const MirrorFile& file : mirrorFiles) {
        const std::string path = dataHome + "/" + file.path;
        if (mimeTypes.empty()) {
            const Removal removal = Remove(path);
            inLine = (removal == Removal::Removed || removal == Removal::Absent) && inLine;
        } else {
            inLine = Sync(path, file.text(programPath, mimeTypes), file.mode) && inLine;
        }
    }
    return inLine;
}

std::vector<std::string> RemoveVerbMirror() {
    const std::string dataHome = XdgDataHome();
    if (dataHome.empty())
        return {};
    std::vector<std::string> removed;
    std::string failed;
    for (const MirrorFile& file : mirrorFiles) {
        const std::string path = dataHome + "/" + file.path;
        const Removal removal = Remove(path);
        if (removal == Removal::Removed)
            removed.push_back(path);
        else if (removal == Removal::Failed && failed.empty())
            failed = path;
    }
    RemoveLegacyFiles(dataHome, removed, failed);
    if (!failed.empty())
        throw EPlatformError("Cannot remove file " + failed, failed);
    return removed;
}
