#include "convert/LineEndingConverter.h"

#include "convert/LineEndRule.h"
#include "convert/LineEndingPass.h"
#include "convert/TextForm.h"
#include "convert/WriteBehind.h"
#include "platform/FileExists.h"
#include "platform/FileRewriter.h"
#include "platform/PlatformError.h"

#include <cstdint>
#include <cstring>
#include <optional>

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
// that at the speed of reading memory, several times faster than counting, so that a look that
// finds no CR costs little more than one read, and one that finds the CR as the file's last byte
// costs just that read; the counts then hold one of each kind found. With `firstPieceOnly`, the
// bytes after the first piece are left unread: `decided` tells whether they were needed.
LineEndCounts DecidingCounts(WorkBuffer& workBuffer, TextForm form, const LineEndRule& rule,
                             bool firstPieceOnly, bool& decided) {
    decided = true;
    if (form != TextForm::Bytes || rule.lineByLine)
        return CountLineEnds(workBuffer, form, &rule);
    LineEndCounts found;
    workBuffer.ReadPieces([&](std::string_view piece) {
        found.lineFeed = found.lineFeed || std::memchr(piece.data(), '\n', piece.size());
        found.carriageReturn = HoldsCarriageReturn(piece);
        decided = !firstPieceOnly || found.carriageReturn != 0 || piece.size() == workBuffer.Size();
        return !firstPieceOnly && found.carriageReturn == 0;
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
    // As Outcome, but no further than the first piece where the pass that follows finds what
    // decides the rest itself: to Windows on a whole file in bytes, a CR, on which the pass stops.
    // A file replaced by a new one is then read once, not twice.
    UpToThePass,
    // Counting every line end.
    AllCounts,
};

// A look's survey, and whether it went as far as what decides the outcome (a look UpToThePass
// may stop before: its survey then tells what the file's first piece asks for).
struct LookResult {
    FileSurvey survey;
    bool decided = true;
};

// First, the file is looked through for what decides whether it changes at all, so that a file
// that would keep its bytes is never written: no new inode, no new time, no temporary file.
LookResult SurveyLoaded(WorkBuffer& workBuffer, ConversionMode mode, const ConvertOptions& options,
                        Look look) {
    FileStart start;
    LookResult result;
    FileSurvey& survey = result.survey;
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
        return result;
    const LineEndRule rule{mode, options.lineByLine};
    const bool passDecides = look == Look::UpToThePass && mode == ConversionMode::UnixToWindows;
    survey.counts = look == Look::AllCounts
                        ? CountLineEnds(workBuffer, start.form, nullptr)
                        : DecidingCounts(workBuffer, start.form, rule, passDecides, result.decided);
    if (leftAlone)
        return result;
    if (!result.decided) {
        // Whether the file changes is up to the pass; with no CR so far, it may.
        survey.outcome = ConvertOutcome::Modified;
        survey.changesBytes = true;
        return result;
    }
    const Judgement judgement = Judge(rule, survey.counts);
    survey.outcome = Verdict(judgement.verdict);
    survey.changesBytes = judgement.changesBytes;
    return result;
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

// The outcome of a file that the whole look leaves alone, where a look that stopped short let its
// rewrite begin; none where the file is to change.
std::optional<ConvertOutcome> LeftAloneByTheWholeLook(WorkBuffer& workBuffer, ConversionMode mode,
                                                      const ConvertOptions& options) {
    const FileSurvey survey = SurveyLoaded(workBuffer, mode, options, Look::Outcome).survey;
    if (survey.changesBytes)
        return std::nullopt;
    return survey.outcome;
}

// Writes the new content of the loaded file, whose look gave `look`, at `location`.
template <typename Location>
ConvertOutcome Rewrite(const Location& location, ConversionMode mode, WorkBuffer& workBuffer,
                       const ConvertOptions& options, const LookResult& look) {
    // Where the file is overwritten in place, the pass must read a copy of its old bytes.
    FileRewriter rewriter(
        location, workBuffer.File(), [&workBuffer] { return workBuffer.KeepPrivateCopy(); },
        options.syncToDisk);
    // Another file took the name since this one was read: it was never looked at, so it is left
    // alone, as a file that went away before it was read would be.
    if (rewriter.Target() != workBuffer.File().Identity())
        return ConvertOutcome::NotModified;
    // Over the old bytes themselves, nothing is written before the look has decided.
    if (!look.decided && rewriter.InPlace()) {
        if (const auto leftAlone = LeftAloneByTheWholeLook(workBuffer, mode, options))
            return *leftAlone;
    }
    std::optional<WriteBehind> writtenBehind;
    if (workBuffer.Size() >= writtenBehindFrom)
        writtenBehind.emplace(rewriter, workBuffer.WriteBehindMemory());
    ByteSink& output = writtenBehind ? static_cast<ByteSink&>(*writtenBehind) : rewriter;
    const bool stopsAtCarriageReturn = mode == ConversionMode::UnixToWindows && !options.lineByLine;
    LineEndingPass pass(mode, output, WorkBuffer::pieceSize, FormOf(look.survey.kind),
                        options.lineByLine, &workBuffer.OutputMemory());
    workBuffer.ReadPieces([&](std::string_view piece) {
        pass.Convert(piece);
        return !(stopsAtCarriageReturn && pass.CarriageReturnSeen());
    });
    // A CR that the pass met to Windows is the file's own where the look stopped short, or came
    // into the file after it was looked through: the file is left alone, as if the CR had been
    // seen first, and the new content is dropped.
    if (stopsAtCarriageReturn && pass.CarriageReturnSeen())
        return ConvertOutcome::NotModified;
    pass.Finish();
    // What was to change went away since: the file's bytes stay as they are, nothing to write.
    if (!pass.Changed())
        return Verdict(stopsAtCarriageReturn);
    if (writtenBehind)
        writtenBehind->Flush();
    if (options.keepTimes)
        rewriter.KeepTimes(workBuffer.File().Times());
    rewriter.Commit();
    return ConvertOutcome::Modified;
}

// Converts the file at `location`, where it is also written back: a path, or a file that a folder
// walk listed.
template <typename Location>
ConvertOutcome ConvertAt(const Location& location, ConversionMode mode, WorkBuffer& workBuffer,
                         const ConvertOptions& options) {
    if (!LoadFrom(location, workBuffer))
        return ConvertOutcome::NotModified;
    const ClosesFile closesFile(workBuffer);
    const LookResult look = SurveyLoaded(workBuffer, mode, options, Look::UpToThePass);
    if (!look.survey.changesBytes)
        return look.survey.outcome;
    try {
        return Rewrite(location, mode, workBuffer, options, look);
    } catch (const EPlatformError&) {
        // A file that the whole look would have left alone fails for nothing it needed: the write
        // was only begun because the look stopped short.
        if (look.decided)
            throw;
        if (const auto leftAlone = LeftAloneByTheWholeLook(workBuffer, mode, options))
            return *leftAlone;
        throw;
    }
}

template <typename Location>
std::optional<FileSurvey> SurveyAt(const Location& location, ConversionMode mode,
                                   WorkBuffer& workBuffer, const ConvertOptions& options,
                                   bool countAll) {
    if (!LoadFrom(location, workBuffer))
        return std::nullopt;
    const ClosesFile closesFile(workBuffer);
    return SurveyLoaded(workBuffer, mode, options, countAll ? Look::AllCounts : Look::Outcome)
        .survey;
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
