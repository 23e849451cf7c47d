#include "convert/LineEndingConverter.h"

#include "convert/LineEndRule.h"
#include "convert/LineEndingPass.h"
#include "convert/TextForm.h"
#include "platform/FileExists.h"
#include "platform/FileRewriter.h"

#include <cstring>

namespace {

// What the start of a file tells.
struct FileStart {
    TextForm form = TextForm::Bytes;
    bool looksBinary = false;
};

FileKind KindOf(const FileStart& start, std::string_view firstBytes) {
    switch (start.form) {
    case TextForm::Utf16LittleEndian:
        return FileKind::Utf16LittleEndian;
    case TextForm::Utf16BigEndian:
        return FileKind::Utf16BigEndian;
    case TextForm::Unconvertible:
        return FileKind::Binary;
    case TextForm::Bytes:
        break;
    }
    if (start.looksBinary)
        return FileKind::Binary;
    return firstBytes.substr(0, 3) == "\xEF\xBB\xBF" ? FileKind::Utf8WithBom : FileKind::Text;
}

// The form in which a file of `kind` is converted, where it is converted at all.
TextForm FormOf(FileKind kind) {
    if (kind == FileKind::Utf16LittleEndian)
        return TextForm::Utf16LittleEndian;
    return kind == FileKind::Utf16BigEndian ? TextForm::Utf16BigEndian : TextForm::Bytes;
}

// Counts the line ends of the held bytes in the units of `form`; up to the point where they
// decide what `rule` does, when a rule is given.
LineEndCounts CountLineEnds(WorkBuffer& workBuffer, TextForm form, const LineEndRule* rule) {
    LineEndCount count(form);
    workBuffer.ReadPieces([&](std::string_view piece) {
        count.Count(piece);
        return !(rule && Settled(*rule, count.Counts()));
    });
    return count.Counts();
}

// Counts that tell what `rule` does with the held bytes in `form`, whatever else they leave out.
// A rule for the whole file on bytes asks only whether a CR and an LF occur at all. memchr tells
// that at the speed of reading memory, several times faster than counting, so that a file without
// a CR costs little more than one read before it is converted, and one that is left alone for its
// last byte costs just that read; the counts then hold one of each kind found.
LineEndCounts DecidingCounts(WorkBuffer& workBuffer, TextForm form, const LineEndRule& rule) {
    if (form != TextForm::Bytes || rule.lineByLine)
        return CountLineEnds(workBuffer, form, &rule);
    LineEndCounts found;
    workBuffer.ReadPieces([&found](std::string_view piece) {
        found.lineFeed = found.lineFeed || std::memchr(piece.data(), '\n', piece.size());
        found.carriageReturn = HoldsCarriageReturn(piece);
        return found.carriageReturn == 0;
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

// How far a look at a file goes.
enum class Look {
    // Only as far as the outcome is decided, by the cheapest means.
    Outcome,
    // Counting every line end.
    AllCounts,
};

// First, the file is looked through for what decides whether it changes at all, so that a file
// that would keep its bytes is never written: no new inode, no new time, no temporary file.
FileSurvey SurveyLoaded(WorkBuffer& workBuffer, ConversionMode mode, const ConvertOptions& options,
                        Look look) {
    FileStart start;
    FileSurvey survey;
    workBuffer.ReadPieces([&](std::string_view piece) {
        start.form = TextFormOf(piece, workBuffer.Size());
        start.looksBinary = LooksBinary(piece);
        survey.kind = KindOf(start, piece);
        return false;
    });
    const bool skipped = start.form == TextForm::Bytes && start.looksBinary && options.skipBinary;
    const bool leftAlone = skipped || start.form == TextForm::Unconvertible;
    if (skipped)
        survey.outcome = ConvertOutcome::SkippedBinary;
    if (leftAlone && look != Look::AllCounts)
        return survey;
    const LineEndRule rule{mode, options.lineByLine};
    survey.counts = look == Look::AllCounts ? CountLineEnds(workBuffer, start.form, nullptr)
                                            : DecidingCounts(workBuffer, start.form, rule);
    if (leftAlone)
        return survey;
    const Judgement judgement = Judge(rule, survey.counts);
    survey.outcome = Verdict(judgement.verdict);
    survey.changesBytes = judgement.changesBytes;
    return survey;
}

// Loads the file at `location` into `workBuffer`: false when it is no (longer the) file to convert.
bool LoadFrom(const std::string& path, WorkBuffer& workBuffer) {
    return LoadWorkFile(path, workBuffer);
}

bool LoadFrom(const ListedFile& file, WorkBuffer& workBuffer) {
    auto opened = InputFile::Open(file);
    if (!opened)
        return false;
    workBuffer.Load(std::move(*opened));
    return true;
}

// Converts the file at `location`, where it is also written back: a path, or a file that a folder
// walk listed.
template <typename Location>
ConvertOutcome ConvertAt(const Location& location, ConversionMode mode, WorkBuffer& workBuffer,
                         const ConvertOptions& options) {
    if (!LoadFrom(location, workBuffer))
        return ConvertOutcome::NotModified;
    const ClosesFile closesFile(workBuffer);
    const FileSurvey survey = SurveyLoaded(workBuffer, mode, options, Look::Outcome);
    if (!survey.changesBytes)
        return survey.outcome;

    // Where the file is overwritten in place, the pass must read a copy of its old bytes.
    FileRewriter rewriter(
        location, workBuffer.File(), [&workBuffer] { return workBuffer.KeepPrivateCopy(); },
        options.syncToDisk);
    // Another file took the name since this one was read: it was never looked at, so it is left
    // alone, as a file that went away before it was read would be.
    if (rewriter.Target() != workBuffer.File().Identity())
        return ConvertOutcome::NotModified;
    const bool stopsAtCarriageReturn = mode == ConversionMode::UnixToWindows && !options.lineByLine;
    LineEndingPass pass(mode, rewriter, WorkBuffer::pieceSize, FormOf(survey.kind),
                        options.lineByLine, &workBuffer.OutputMemory());
    workBuffer.ReadPieces([&](std::string_view piece) {
        pass.Convert(piece);
        return !(stopsAtCarriageReturn && pass.CarriageReturnSeen());
    });
    // A CR that the pass met to Windows came into the file after it was looked through: the file
    // is left alone, as if the CR had been seen first, and the new content is dropped.
    if (stopsAtCarriageReturn && pass.CarriageReturnSeen())
        return ConvertOutcome::NotModified;
    pass.Finish();
    // What was to change went away since: the file's bytes stay as they are, nothing to write.
    if (!pass.Changed())
        return Verdict(stopsAtCarriageReturn);
    if (options.keepTimes)
        rewriter.KeepTimes(workBuffer.File().Times());
    rewriter.Commit();
    return ConvertOutcome::Modified;
}

template <typename Location>
std::optional<FileSurvey> SurveyAt(const Location& location, ConversionMode mode,
                                   WorkBuffer& workBuffer, const ConvertOptions& options,
                                   bool countAll) {
    if (!LoadFrom(location, workBuffer))
        return std::nullopt;
    const ClosesFile closesFile(workBuffer);
    return SurveyLoaded(workBuffer, mode, options, countAll ? Look::AllCounts : Look::Outcome);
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
    return ConvertAt(path, mode, workBuffer, options) == ConvertOutcome::Modified;
}

ConvertOutcome ConvertFileWithOutcome(const std::string& path, ConversionMode mode,
                                      WorkBuffer& workBuffer, const ConvertOptions& options) {
    return ConvertAt(path, mode, workBuffer, options);
}

bool ConvertFile(const ListedFile& file, ConversionMode mode, WorkBuffer& workBuffer,
                 const ConvertOptions& options) {
    return ConvertAt(file, mode, workBuffer, options) == ConvertOutcome::Modified;
}

ConvertOutcome ConvertFileWithOutcome(const ListedFile& file, ConversionMode mode,
                                      WorkBuffer& workBuffer, const ConvertOptions& options) {
    return ConvertAt(file, mode, workBuffer, options);
}

std::optional<FileSurvey> SurveyFile(const std::string& path, ConversionMode mode,
                                     WorkBuffer& workBuffer, const ConvertOptions& options,
                                     bool countAll) {
    return SurveyAt(path, mode, workBuffer, options, countAll);
}

std::optional<FileSurvey> SurveyFile(const ListedFile& file, ConversionMode mode,
                                     WorkBuffer& workBuffer, const ConvertOptions& options,
                                     bool countAll) {
    return SurveyAt(file, mode, workBuffer, options, countAll);
}
