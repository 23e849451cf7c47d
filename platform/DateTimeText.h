#pragma once

#include "platform/UserLocale.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

/// A moment of the local calendar, as the date texts take it.
struct LocalDateTime {
    int Year;
    int Month; ///< 1..12
    int Day;   ///< 1..31
    int Hour;
    int Minute;
    int Second;
    int Millisecond = 0;
};

/// `time` in local time (the TZ in force); empty when the calendar cannot hold it.
std::optional<LocalDateTime> ToLocalDateTime(std::time_t time);

/// `moment` written in the FormatDateTime notation, with names and formats from `locale`.
/// Letters are read without regard to case:
///   y, yy: two-digit year; yyy and more: four digits at least.
///   m, mm: month (the second with a leading zero); mmm: short name; mmmm and more: full name.
///     Right after an hour (h), m and mm mean the minute instead.
///   d, dd: day; ddd: short weekday; dddd: full weekday; ddddd: the locale's short date;
///     dddddd and more: a long date (the weekday, then the date with the month spelt out).
///   h, hh: hour (12-hour when an am/pm form follows before any other h); n, nn: minute;
///   s, ss: second; z: millisecond, zzz: with leading zeros; t: short time (no seconds);
///   tt and more: the locale's time; c: DateTimeToStr's text.
///   am/pm, a/p: the letters as written, the first pair before noon; ampm: the locale's AM or PM
///   text; aaa, aaaa: short and full weekday.
///   /: the locale's date separator; ':': its time separator.
///   Text between single or double quotes is copied without the quotes; any other character is
///   copied as it stands.
std::string FormatDateTime(std::string_view format, const LocalDateTime& moment,
                           const UserLocale& locale);

/// The default date-time text: the locale's short date, then, unless the moment is exactly
/// midnight, a blank and the locale's time.
std::string DateTimeToStr(const LocalDateTime& moment, const UserLocale& locale);
