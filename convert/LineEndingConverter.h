#pragma once

#include "convert/ConversionMode.h"
#include "convert/WorkBuffer.h"

#include <string>

/// How a converted file is written back.
struct ConvertOptions {
    /// Flush each new content to the disk before it replaces the old, so that it survives a power
    /// loss. Costs a wait for the disk per file.
    bool syncToDisk = false;
};

/// Reads the whole file `path` into `workBuffer`, replacing what it held, and returns true. Returns
/// false and leaves `workBuffer` alone when `path` is empty or names no existing file (FileExists),
/// also when the file goes away before it is opened.
/// Throws EFOpenError(path) when the file cannot be opened for reading, EOutOfMemory when no memory
/// can be had for it, EReadError when fewer bytes can be read than the file holds.
bool LoadWorkFile(const std::string& path, WorkBuffer& workBuffer);

/// Converts the file `path` in place, in the direction of `mode`, and answers whether it counts as
/// modified:
/// - UnixToWindows: a file that holds a CR anywhere is left alone, not even opened for writing, and
///   the answer is false; otherwise every LF is written as CR LF and the answer is true.
/// - WindowsToUnix: every CR is removed, and the file is written back even when it held none; the
///   answer is true only when a CR was removed.
/// - A path that is empty or names no existing file (a folder included) gives false; nothing is
///   read or written.
/// The file's bytes are loaded into `workBuffer` (see LoadWorkFile), which keeps them afterwards.
/// Writing back never loses data (see FileRewriter): killed at any moment or failing part-way, the
/// file keeps its old content or gets the new one whole.
///
/// Throws, besides the errors of LoadWorkFile: EFCreateError(path) when the file may not be written
/// (a read-only file included, even for root), EWriteError when the new content cannot be written
/// (full disk, file size limit, I/O error) and EOutOfMemory; the file then keeps its old content.
bool ConvertFile(const std::string& path, ConversionMode mode, WorkBuffer& workBuffer,
                 const ConvertOptions& options = {});
