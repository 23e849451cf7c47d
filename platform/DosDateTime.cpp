/*
 * Packs a time_t into the DOS date-time form, field by field, from its broken-down local time.
 */
#include "platform/DosDateTime.h"

std::optional<std::uint32_t> ToDosDateTime(std::time_t time) {
    std::tm local{};
    if (!localtime_r(&time, &local))
        return std::nullopt;
    const int year = local.tm_year + 1900;
    // The year field has 7 bits: 1980 + 127 = 2107.
    if (year < 1980 || year > 2107)
        return std::nullopt;
    const std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) |
                               (static_cast<std::uint32_t>(local.tm_mon + 1) << 5) |
                               static_cast<std::uint32_t>(local.tm_mday);
    // Seconds are kept in units of two: 59 gives 29, so an odd second rounds down.
    const std::uint32_t timeOfDay = (static_cast<std::uint32_t>(local.tm_hour) << 11) |
                                    (static_cast<std::uint32_t>(local.tm_min) << 5) |
                                    static_cast<std::uint32_t>(local.tm_sec / 2);
    return (date << 16) | timeOfDay;
}
