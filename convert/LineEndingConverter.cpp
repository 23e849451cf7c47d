#include "convert/LineEndingConverter.h"

#include "convert/LineEndingPass.h"
#include "convert/TextForm.h"
#include "platform/FileExists.h"
#include "platform/FileRewriter.h"

namespace {

// What the start of a file tells.
struct FileStart {
    TextForm form = TextForm::Bytes;
    bool looksBinary = false;
};

FileStart LookAtStart(WorkBuffer& workBuffer) {
    FileStart start;
    workBuffer.ReadPieces([&](std::string_view piece) {
        start.form = TextFormOf(piece, workBuffer.Size());
        start.looksBinary = LooksBinary(piece);
        return false;
    });
    return start;
}

struct LineBreaksFound {
    bool carriageReturn = false;
    bool lineFeed = false;
};

// Looks through the held bytes, in the units of `form`, up to the first CR. An LF is looked for
// only until one is found: text has one in its first line.
LineBreaksFound LookForLineBreaks(WorkBuffer& workBuffer, TextForm form) {
    LineBreaksFound found;
    workBuffer.ReadPieces([&](std::string_view piece) {
        found.lineFeed = found.lineFeed || HoldsUnit(piece, form, '\n');
        found.carriageReturn = HoldsUnit(piece, form, '\r');
        return !found.carriageReturn;
    });
    return found;
}

// Lets go of the file when the conversion ends, however it ends, so that a window that keeps its
// buffer does not keep the file open.
class ClosesFile {
public:
    explicit ClosesFile(WorkBuffer& workBuffer) : workBuffer(workBuffer) {}
    ClosesFile(const ClosesFile&) = delete;
    ClosesFile& operator=(const ClosesFile&) = delete;
    ~ClosesFile() { workBuffer.Close(); }

private:
    WorkBuffer& workBuffer;
};

ConvertOutcome Verdict(bool modified) {
    return modified ? ConvertOutcome::Modified : ConvertOutcome::NotModified;
}

} // namespace

bool LoadWorkFile(const std::string& path, WorkBuffer& workBuffer) {
    if (!FileExists(path))
        return false;
    auto file = InputFile::Open(path);
    if (!file)
        return false;
    workBuffer.Load(std::move(*file));
    return true;
}

bool ConvertFile(const std::string& path, ConversionMode mode, WorkBuffer& workBuffer,
                 const ConvertOptions& options) {
    return ConvertFileWithOutcome(path, mode, workBuffer, options) == ConvertOutcome::Modified;
}

ConvertOutcome ConvertFileWithOutcome(const std::string& path, ConversionMode mode,
                                      WorkBuffer& workBuffer, const ConvertOptions& options) {
    if (!LoadWorkFile(path, workBuffer))
        return ConvertOutcome::NotModified;
    const ClosesFile closesFile(workBuffer);
    const FileStart start = LookAtStart(workBuffer);
    if (start.form == TextForm::Unconvertible)
        return ConvertOutcome::NotModified;
    if (start.form == TextForm::Bytes && start.looksBinary && options.skipBinary)
        return ConvertOutcome::SkippedBinary;

    // First, the file is looked through for what decides whether it changes at all, so that a file
    // that would keep its bytes is never written: no new inode, no new time, no temporary file.
    const bool toWindows = mode == ConversionMode::UnixToWindows;
    const LineBreaksFound found = LookForLineBreaks(workBuffer, start.form);
    if (toWindows && (found.carriageReturn || !found.lineFeed))
        return Verdict(!found.carriageReturn);
    if (!toWindows && !found.carriageReturn)
        return ConvertOutcome::NotModified;

    // Where the file is overwritten in place, the pass must read a copy of its old bytes.
    FileRewriter rewriter(
        path, workBuffer.File(), [&workBuffer] { return workBuffer.KeepPrivateCopy(); },
        options.syncToDisk);
    // Another file took the name since this one was read: it was never looked at, so it is left
    // alone, as a file that went away before it was read would be.
    if (rewriter.Target() != workBuffer.File().Identity())
        return ConvertOutcome::NotModified;
    LineEndingPass pass(mode, rewriter, WorkBuffer::pieceSize, start.form);
    workBuffer.ReadPieces([&](std::string_view piece) {
        pass.Convert(piece);
        return !(toWindows && pass.CarriageReturnSeen());
    });
    // A CR that the pass met to Windows came into the file after it was looked through: the file
    // is left alone, as if the CR had been seen first, and the new content is dropped. To Unix, a
    // CR that went away since leaves the file's bytes as they were: nothing to write either.
    if (pass.CarriageReturnSeen() == toWindows)
        return ConvertOutcome::NotModified;
    rewriter.Commit();
    return ConvertOutcome::Modified;
}
