#include "convert/LineEndingConverter.h"

#include "convert/LineEndingPass.h"
#include "platform/FileExists.h"
#include "platform/FileRewriter.h"

namespace {

bool AnyCarriageReturnIn(WorkBuffer& workBuffer) {
    bool found = false;
    workBuffer.ReadPieces([&found](std::string_view piece) {
        found = HoldsCarriageReturn(piece);
        return !found;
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
    if (!LoadWorkFile(path, workBuffer))
        return false;
    const ClosesFile closesFile(workBuffer);
    const bool toWindows = mode == ConversionMode::UnixToWindows;
    if (toWindows && AnyCarriageReturnIn(workBuffer))
        return false;

    // Where the file is overwritten in place, the pass must read a copy of its old bytes.
    FileRewriter rewriter(
        path, workBuffer.File(), [&workBuffer] { return workBuffer.KeepPrivateCopy(); },
        options.syncToDisk);
    // Another file took the name since this one was read: it was never looked at, so it is left
    // alone, as a file that went away before it was read would be.
    if (rewriter.Target() != workBuffer.File().Identity())
        return false;
    LineEndingPass pass(mode, rewriter, WorkBuffer::pieceSize);
    workBuffer.ReadPieces([&](std::string_view piece) {
        pass.Convert(piece);
        return !(toWindows && pass.CarriageReturnSeen());
    });
    // A CR that the pass met to Windows came into the file after it was looked through: the file
    // is left alone, as if the CR had been seen first, and the new content is dropped.
    if (toWindows && pass.CarriageReturnSeen())
        return false;
    rewriter.Commit();
    return toWindows || pass.CarriageReturnSeen();
}
