#pragma once

#include "convert/ConversionMode.h"
#include "convert/LineEndingConverter.h"
#include "platform/ByteSink.h"
#include "platform/ByteSource.h"

#include <cstddef>

/// The most input that FilterStream keeps in memory; beyond it, the input it must hold goes to a
/// SpillFile.
inline constexpr std::size_t filterMemoryBound = std::size_t{4} << 20;

/// Converts all of `input` to `output` in the direction of `mode`, by the rules of
/// ConvertFileWithOutcome for a file of the same bytes, and answers as it would: where it would
/// leave such a file alone, the input comes out unchanged. Where the end of the input decides
/// that, the output starts only once it is decided: to Windows (unless line by line), where a CR
/// anywhere leaves the whole input as it is, until a CR is found or the input ends; in UTF-16,
/// whose odd length leaves it alone, until the input ends. Up to filterMemoryBound bytes are held
/// in memory meanwhile, the rest in a SpillFile. Otherwise the output follows the input piece by
/// piece.
///
/// Throws the errors of `input` and `output`, EFCreateError and EWriteError when the SpillFile
/// cannot be made or written, and EOutOfMemory.
ConvertOutcome FilterStream(ByteSource& input, ByteSink& output, ConversionMode mode,
                            const ConvertOptions& options);
