#pragma once

#include "convert/ConversionMode.h"
#include "convert/LineEndCount.h"
#include "convert/WorkBuffer.h"
#include "platform/ListedFile.h"

#include <cstdint>
#include <optional>
#include <string>

/// Choices for ConvertFile beyond the direction.
struct ConvertOptions {
    /// Flush each new content to the disk before it replaces the old, so that it survives a power
    /// loss. Costs a wait for the disk per file.
    bool syncToDisk = false;
    /// Leave alone a file in bytes that LooksBinary (a NUL in its first 8,000 bytes), rather than
    /// act on its bytes 13 and 10 as on any others.
    bool skipBinary = false;
    /// Convert line by line (see LineEndingPass): to Windows, each LF not directly after a CR
    /// becomes CR LF, also in a file that holds CRs; to Unix, only a CR directly before an LF is
    /// removed. The answer is then true when a byte changed.
    bool lineByLine = false;
    /// The converted file keeps the access and modification times it had before it was read.
    bool keepTimes = false;
};

/// What ConvertFileWithOutcome did with a file.
enum class ConvertOutcome {
    /// The verdict is true.
    Modified,
    /// The verdict is false.
    NotModified,
    /// The verdict is false because the file looks binary and ConvertOptions::skipBinary is set:
    /// nothing was written.
    SkippedBinary,
};

/// What a file holds, as far as its line ends go.
enum class FileKind {
    /// Text in bytes (or a form TextFormOf calls Unconvertible, which holds a NUL as a rule).
    Text,
    /// Text in bytes after the UTF-8 byte-order mark EF BB BF.
    Utf8WithBom,
    Utf16LittleEndian,
    Utf16BigEndian,
    /// A file in bytes that LooksBinary, or one in a form TextFormOf calls Unconvertible.
    Binary,
};

/// What a look at a file tells without writing it: what it holds, and what ConvertFileWithOutcome
/// would do with it.
struct FileSurvey {
    FileKind kind = FileKind::Text;
    /// Its line ends, in its units (16-bit units in UTF-16, bytes in the rest): all of them when
    /// they were asked for, otherwise no more than decide the outcome (for the rule on a whole file
    /// in bytes, only whether it holds a CR and an LF at all).
    LineEndCounts counts;
    /// What ConvertFileWithOutcome would answer.
    ConvertOutcome outcome = ConvertOutcome::NotModified;
    /// ConvertFileWithOutcome would write the file: its bytes change.
    bool changesBytes = false;
};

/// From this size on, a file's new content is written from a thread of its own while its next
/// bytes are read and converted. Measured, smaller files gain nothing by it.
constexpr std::uint64_t writtenBehindFrom = std::uint64_t{64} << 20;

/// Loads the whole file `path` into `workBuffer` (see WorkBuffer: the file is held open and read
/// when its bytes are wanted), in place of what it held, and returns true. Returns false and leaves
/// `workBuffer` alone when `path` is empty or names no existing file (FileExists), also when the
/// file goes away before it is opened. Throws EFOpenError(path) when the file cannot be opened for
/// reading.
bool LoadWorkFile(const std::string& path, WorkBuffer& workBuffer);

/// Converts the file `path` in place, in the direction of `mode`, and answers whether it counts as
/// modified:
/// - UnixToWindows: a file that holds a CR anywhere is left alone, not even opened for writing, and
///   the answer is false; otherwise every LF is written as CR LF and the answer is true.
/// - WindowsToUnix: every CR is removed; the answer is true only when a CR was removed.
/// - A path that is empty or names no existing file (a folder included) gives false; nothing is
///   read or written. So does a file that goes away before it is read, or that another file
///   replaces while it is converted (the other file is left alone).
/// A file whose bytes would stay the same (to Windows one without LF, to Unix one without CR) is
/// not written at all, so it keeps its inode and time, and a read-only one is no error; the answer
/// is the same as if it had been rewritten. A file that starts with a UTF-16 byte-order mark is
/// converted by 16-bit units, one in a form TextFormOf calls Unconvertible is left alone (false);
/// see TextForm.
/// The file is loaded into `workBuffer` (see LoadWorkFile), which lets go of it at the end. It is
/// looked through for a CR (and to Windows for an LF) before anything is written, and then
/// converted; a file of one piece (WorkBuffer::pieceSize) is read once, and to Unix only the part
/// before the first CR's piece is read twice. To Windows, a larger file that is replaced by a new
/// one is looked through only in its first piece: the conversion looks for a CR in the rest as it
/// goes and drops the new file when it meets one, so the file is read once. A file of
/// writtenBehindFrom bytes or more is written from a thread of its own (see WriteBehind).
/// Writing back never loses data (see FileRewriter): failing part-way, the file keeps its old
/// content; killed at any moment, a file that is replaced by a new one (all but those rewritten in
/// place) holds its old content or the new one whole.
///
/// Throws, besides the errors of LoadWorkFile: EReadError when fewer bytes can be read than the
/// file held when it was loaded, EFCreateError(path) when the file is to be written but may not be
/// (a read-only file included, even for root), EWriteError when the new content cannot be written
/// (full disk, file size limit, I/O error) and EOutOfMemory; the file then keeps its old content.
/// The errors name `path` (Path()), except EOutOfMemory for the converted content.
bool ConvertFile(const std::string& path, ConversionMode mode, WorkBuffer& workBuffer,
                 const ConvertOptions& options = {});

/// ConvertFile, telling also a file that was skipped as binary apart from one that was not
/// modified.
ConvertOutcome ConvertFileWithOutcome(const std::string& path, ConversionMode mode,
                                      WorkBuffer& workBuffer, const ConvertOptions& options = {});

/// Looks at the file `path` as ConvertFileWithOutcome does before it writes, and writes nothing.
/// With `countAll` every line end is counted; otherwise the look is the one ConvertFileWithOutcome
/// makes before it writes, which stops once the outcome is decided. Empty when `path`
/// names no existing file (see LoadWorkFile). Throws as LoadWorkFile does, EReadError and
/// EOutOfMemory.
std::optional<FileSurvey> SurveyFile(const std::string& path, ConversionMode mode,
                                     WorkBuffer& workBuffer, const ConvertOptions& options,
                                     bool countAll);

/// Converts `file`, which a folder walk listed (TTreeScanner::FoundFile), as the forms above do,
/// but reaches it only through its open folder: it is read, made anew and renamed relative to
/// that folder, never through a symbolic link, so nothing outside the folder is ever read or
/// written. A file that is no longer the one listed (gone, or a link, folder or other file in its
/// place) gives false and is left alone. The messages name `file.Path`.
bool ConvertFile(const ListedFile& file, ConversionMode mode, WorkBuffer& workBuffer,
                 const ConvertOptions& options = {});

/// The form above, telling also a file that was skipped as binary.
ConvertOutcome ConvertFileWithOutcome(const ListedFile& file, ConversionMode mode,
                                      WorkBuffer& workBuffer, const ConvertOptions& options = {});

/// SurveyFile for a file that a folder walk listed, reached only through its open folder. Empty
/// when it is no longer the file listed.
std::optional<FileSurvey> SurveyFile(const ListedFile& file, ConversionMode mode,
                                     WorkBuffer& workBuffer, const ConvertOptions& options,
                                     bool countAll);
