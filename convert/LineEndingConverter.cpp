#include "convert/LineEndingConverter.h"

#include "convert/LineEndingPass.h"
#include "platform/FileExists.h"
#include "platform/FileRewriter.h"
#include "platform/InputFile.h"

bool LoadWorkFile(const std::string& path, WorkBuffer& workBuffer) {
    if (!FileExists(path))
        return false;
    const auto file = InputFile::Open(path);
    if (!file)
        return false;
    file->ReadAll(workBuffer.Resize(file->Size()));
    return true;
}

bool ConvertFile(const std::string& path, ConversionMode mode, WorkBuffer& workBuffer,
                 const ConvertOptions& options) {
    if (!LoadWorkFile(path, workBuffer))
        return false;
    const std::string_view content = workBuffer.Content();
    if (mode == ConversionMode::UnixToWindows && HoldsCarriageReturn(content))
        return false;

    FileRewriter rewriter(path, content, options.syncToDisk);
    bool modified = true;
    if (mode == ConversionMode::UnixToWindows)
        WriteWithCrLf(content, rewriter);
    else
        modified = WriteWithoutCr(content, rewriter);
    rewriter.Commit();
    return modified;
}
