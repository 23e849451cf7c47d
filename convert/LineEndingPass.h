#pragma once

#include "platform/ByteSink.h"

#include <string_view>

/// True when `bytes` holds a CR (byte 13).
bool HoldsCarriageReturn(std::string_view bytes);

/// Writes `input` to `output` with every LF (byte 10) written as CR LF; every other byte, a CR
/// included, passes unchanged. The output goes out in pieces of at most 1 MiB, so memory use does
/// not grow with the input.
void WriteWithCrLf(std::string_view input, ByteSink& output);

/// Writes `input` to `output` without its CR bytes, wherever they stand (before an LF, alone,
/// repeated); every other byte passes unchanged. Returns true when a CR was dropped. Stretches
/// without a CR are written straight from `input`.
bool WriteWithoutCr(std::string_view input, ByteSink& output);
