#pragma once

#include "platform/ByteSink.h"
#include "platform/FileDescriptor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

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
class FileRewriter final : public ByteSink {
public:
    /// Prepares to rewrite `path`. A symbolic link is followed: the link stays and its target gets
    /// the new content, in the target's folder. `oldContent` is the file's current content; it must
    /// outlive this object, since it is put back when a rewrite in place fails. With `syncToDisk`,
    /// `Commit` flushes the new content to the disk before it takes the old one's place.
    ///
    /// Throws EFCreateError(path) when the file itself may not be opened for writing: read-only (no
    /// write permission for anyone, refused even to root), no write access, busy, or no regular
    /// file. Nothing is changed then.
    FileRewriter(const std::string& path, std::string_view oldContent, bool syncToDisk);
    FileRewriter(const FileRewriter&) = delete;
    FileRewriter& operator=(const FileRewriter&) = delete;

    /// Unless `Commit` succeeded, drops the new content: the file keeps its old bytes.
    ~FileRewriter() override;

    /// Appends to the new content. Throws EWriteError when the bytes cannot all be written (full
    /// disk, file size limit, I/O error).
    void Write(const char* data, std::size_t size) override;

    /// Makes the content written so far the file's content. Throws EWriteError when that fails; the
    /// file then keeps its old bytes.
    void Commit();

    /// True when the file is being rewritten in place rather than replaced by a new file.
    bool InPlace() const { return !newFile; }

private:
    bool CreateNewFile(const struct stat& original);
    void CreateNamedNewFile();
    bool GiveAttributes(const struct stat& original);
    void DropNewFile();
    void PutOldContentBack();
    void LinkNewFileOverTarget();

    std::string_view oldContent;
    bool syncToDisk;
    std::string targetName;
    FileDescriptor folder;
    FileDescriptor target;
    FileDescriptor newFile;
    // Empty while the new file has no name.
    std::string newFileName;
    std::uint64_t written = 0;
    bool targetTouched = false;
    bool committed = false;
};
