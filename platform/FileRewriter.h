#pragma once

#include "platform/ByteSink.h"
#include "platform/FileDescriptor.h"
#include "platform/FileIdentity.h"
#include "platform/FileTimes.h"
#include "platform/InputFile.h"
#include "platform/ListedFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// Gives an existing file new content without ever losing the old. The new bytes go to a new file
/// beside the old one that has no name until it is complete (or, where the file system cannot make
/// such a file, a hidden temporary name); `Commit` then renames it over the old one, so a reader or
/// a crash sees either the old content or the new, never a mix. The new file gets the old one's
/// permission bits, owner, group and extended attributes.
///
/// Where a new file would lose something the user had, the file is rewritten in place instead and
/// its old bytes are put back if a write fails: a file with several hard links, a file whose owner,
/// group, mode or attributes could not be given to a new file, and a file in a folder where no new
/// file can be made or renamed.
///
/// The new file's name before the rename is TemporaryNameFor the old one. Killed in the moment
/// between the naming and the rename (or, where the file must be named at once, while it is
/// written), the process leaves it behind; the next rewrite of the same file removes it, once no
/// living process holds it. Only such a leftover is removed (a regular file with no other name, of
/// the file's owner or of this process's user): whatever else the folder's owner puts under that
/// name is neither followed, opened for writing nor removed, and the rewrite fails instead.
class FileRewriter final : public ByteSink {
public:
    /// Prepares to rewrite `path`, read before as `original`, whose extended attributes the new
    /// file gets. A symbolic link is followed: the link stays and its target gets the new content,
    /// in the target's folder. When the file is to be rewritten in place,
    /// `keepOldContent` is called once, here, for the file's current content in memory that the
    /// rewrite does not change and that outlives this object: it is put back if the rewrite fails.
    /// With `syncToDisk`, `Commit` flushes the new content to the disk before it takes the old
    /// one's place.
    ///
    /// When `path` no longer leads to `original` (gone, or another file in its place), nothing is
    /// prepared and `Target()` tells so: the caller leaves the file alone.
    ///
    /// Throws EFCreateError(path) when the file itself may not be opened for writing: read-only (no
    /// write permission for anyone, refused even to root), no write access, or, where it is to be
    /// rewritten in place, busy. Nothing is changed then.
    FileRewriter(const std::string& path, const InputFile& original,
                 const std::function<std::string_view()>& keepOldContent, bool syncToDisk);

    /// As above for a file that a folder walk listed: everything happens relative to its open
    /// folder and nothing follows a symbolic link, so nothing outside that folder is touched,
    /// whatever takes the file's name meanwhile. The messages name `file.Path`.
    FileRewriter(const ListedFile& file, const InputFile& original,
                 const std::function<std::string_view()>& keepOldContent, bool syncToDisk);
    FileRewriter(const FileRewriter&) = delete;
    FileRewriter& operator=(const FileRewriter&) = delete;

    /// Unless `Commit` succeeded, drops the new content: the file keeps its old bytes.
    ~FileRewriter() override;

    /// Appends to the new content. Throws EWriteError when the bytes cannot all be written (full
    /// disk, file size limit, I/O error).
    void Write(const char* data, std::size_t size) override;

    /// Gives the file `times` when the content is committed, in place of the time of the writing.
    void KeepTimes(const FileTimes& times) { timesToKeep = times; }

    /// Makes the content written so far the file's content. Throws EWriteError when that fails
    /// (another process rewriting the same file at this moment included, or its hidden name taken
    /// by something that is no leftover of ours); the file then keeps its old bytes.
    void Commit();

    /// True when the file is being rewritten in place rather than replaced by a new file.
    bool InPlace() const { return !newFile; }

    /// Which file is rewritten (a link's target, not the link); not `original` when the file is
    /// gone, and nothing is prepared then.
    FileIdentity Target() const { return targetIdentity; }

private:
    /// What the system tells of the file to rewrite (FileRewriter_posix.cpp).
    struct TargetStatus;

    /// Opens the folder of `path` and reads the status of its last component, links not followed.
    bool LocateTarget(const std::string& path, TargetStatus& status);
    /// Prepares the rewrite of the file `targetName` of `folder`, found as `status` (null when
    /// not found).
    void Prepare(const TargetStatus* status, const InputFile& original,
                 const std::function<std::string_view()>& keepOldContent);
    bool CreateNewFile(const TargetStatus& status, const InputFile& original);
    void CreateNamedNewFile();
    bool GiveAttributes(const TargetStatus& status, const InputFile& original);
    void OpenTargetInPlace();
    void DropNewFile();
    /// Gives `file` the times to keep, when there are any.
    void GiveKeptTimes(int file);
    void PutOldContentBack();
    void LinkNewFileOverTarget();

    std::string_view oldContent;
    // How the file is shown in messages.
    std::string path;
    bool syncToDisk;
    std::string targetName;
    // The folder of the file, for calls relative to it: a listed file's own, which outlives this
    // object, or `openedFolder`.
    int folder = -1;
    // Open only where the file was named by a path.
    FileDescriptor openedFolder;
    // Open only where the file is rewritten in place.
    FileDescriptor target;
    FileIdentity targetIdentity;
    unsigned targetOwner = 0;
    FileDescriptor newFile;
    // Empty while the new file has no name.
    std::string newFileName;
    std::uint64_t written = 0;
    std::optional<FileTimes> timesToKeep;
    bool targetTouched = false;
    bool committed = false;
};

/// The hidden name, in the same folder, of the new content of the file `name` that is `target`:
/// ".NAME.eolvert-INODE", the inode in hex, so that each file has a name of its own there and the
/// next rewrite of that file finds what a killed one left.
std::string TemporaryNameFor(const std::string& name, FileIdentity target);
