#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

/// The packed DOS date-time of `time` taken in local time: the date in the high 16 bits
/// (years since 1980, month, day), the time in the low 16 bits (hours, minutes, seconds / 2).
/// Empty when the local year lies outside 1980..2107, which the packed form cannot hold.
std::optional<std::uint32_t> ToDosDateTime(std::time_t time);
