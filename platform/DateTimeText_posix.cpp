/*
 * Formats local date-times in the FormatDateTime notation by reading the format run by run,
 * writing numbers itself and taking names, AM/PM texts and locale formats from strftime_l and
 * nl_langinfo_l under the caller's locale. The locale's date and time formats are split into
 * strftime conversions and literal pieces, with composites spelt out, so that separators, a short
 * time and a long date can be derived from them. The std::tm is filled from the fields by hand,
 * weekday and day of year computed, so no time zone lookup takes part.
 */
#include "platform/DateTimeText.h"
#include "platform/UserLocale_posix.h"

#include <algorithm>
#include <climits>
#include <langinfo.h>
#include <vector>

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, int month, int day) {
    // Counting March as the first month puts the leap day at the year's end. For 1970-01-01: year
    // 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 584388 + 135080 - 719468 =
    // 0.
    year -= month <= 2;
    // Floors the division for negative years.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::tm ToTm(const LocalDateTime& moment) {
    std::tm tm{};
    tm.tm_year = moment.Year - 1900;
    tm.tm_mon = moment.Month - 1;
    tm.tm_mday = moment.Day;
    tm.tm_hour = moment.Hour;
    tm.tm_min = moment.Minute;
    tm.tm_sec = moment.Second;
    const long long days = DaysFromCivil(moment.Year, moment.Month, moment.Day);
    // days % 7 lies in -6..6 for dates either side of 1970; adding 11 keeps it non-negative, so
    // day 0 gives 4 (Thursday) and day -1 gives 3.
    tm.tm_wday = static_cast<int>((days % 7 + 11) % 7); // 1970-01-01 was a Thursday
    tm.tm_yday = static_cast<int>(days - DaysFromCivil(moment.Year, 1, 1));
    tm.tm_isdst = -1;
    return tm;
}

std::string Strftime(const std::string& format, const std::tm& tm, locale_t locale) {
    // A first guess at room; the loop below doubles it.
    std::string text(64 + 4 * format.size(), '\0');
    for (;;) {
        const std::size_t length =
            strftime_l(text.data(), text.size(), format.c_str(), &tm, locale);
        // Zero is also the length of a text that is empty by right (an AM text some locales lack).
        if (length > 0 || text.size() >= 4096) {
            text.resize(length);
            return text;
        }
        // Doubles until the text fits or the buffer reaches 4096 bytes, after which an empty
        // result is taken.
        text.resize(2 * text.size());
    }
}

// A strftime format cut into conversions ("%d", "%-d", "%Ey") and the literal text between them.
struct FormatPiece {
    std::string Text;
    bool IsConversion;
    char Conversion() const { return IsConversion ? Text.back() : '\0'; }
};

std::vector<FormatPiece> SplitStrftimeFormat(const std::string& format) {
    std::vector<FormatPiece> pieces;
    std::size_t i = 0;
    while (i < format.size()) {
        std::size_t end = i;
        if (format[i] == '%') {
            ++end;
            // Flag, width and E/O modifiers are taken into the piece with the letter after them,
            // so "%-d" is one piece; a lone "%" at the end becomes a piece of its own.
            while (end < format.size() &&
                   std::string_view("_-0^#EO123456789").find(format[end]) != std::string_view::npos)
                ++end;
            end = std::min(end + 1, format.size());
            pieces.push_back({format.substr(i, end - i), true});
        } else {
            // A literal runs to the next '%' or the end.
            end = std::min(format.find('%', i), format.size());
            pieces.push_back({format.substr(i, end - i), false});
        }
        i = end;
    }
    return pieces;
}

std::string JoinPieces(const std::vector<FormatPiece>& pieces) {
    std::string format;
    for (const auto& piece : pieces)
        format += piece.Text;
    return format;
}

// The locale's formats with their composite conversions spelt out, so that their parts can be
// found.
std::string ExpandComposites(const std::string& format, locale_t locale) {
    std::string expanded;
    // A D_FMT of "%D" becomes "%m/%d/%y", whose "/" FirstSeparator can then find.
    for (const auto& piece : SplitStrftimeFormat(format)) {
        switch (piece.Conversion()) {
        case 'r':
            expanded += nl_langinfo_l(T_FMT_AMPM, locale);
            break;
        case 'T':
            expanded += "%H:%M:%S";
            break;
        case 'R':
            expanded += "%H:%M";
            break;
        case 'D':
            expanded += "%m/%d/%y";
            break;
        case 'F':
            expanded += "%Y-%m-%d";
            break;
        default:
            expanded += piece.Text;
        }
    }
    return expanded;
}

// The first literal piece: "%d.%m.%Y" gives "."; a format with no literal gives the fallback.
std::string FirstSeparator(const std::string& format, const char* fallback) {
    for (const auto& piece : SplitStrftimeFormat(format))
        if (!piece.IsConversion)
            return piece.Text;
    return fallback;
}

// The locale's conventions, in strftime notation where they are formats.
struct LocaleFormats {
    std::string ShortDate;
    std::string LongDate;
    std::string ShortTime;
    std::string LongTime;
    std::string DateSeparator;
    std::string TimeSeparator;
};

LocaleFormats FormatsOf(locale_t locale) {
    LocaleFormats formats;
    formats.ShortDate = ExpandComposites(nl_langinfo_l(D_FMT, locale), locale);
    formats.LongTime = ExpandComposites(nl_langinfo_l(T_FMT, locale), locale);
    formats.DateSeparator = FirstSeparator(formats.ShortDate, "/");
    formats.TimeSeparator = FirstSeparator(formats.LongTime, ":");

    // The short time is the long one without its seconds and the separator before them.
    auto time = SplitStrftimeFormat(formats.LongTime);
    // "%H:%M:%S" loses ":" and "%S" to give "%H:%M"; "%I:%M:%S %p" gives "%I:%M %p".
    const auto seconds = std::find_if(time.begin(), time.end(), [](const FormatPiece& piece) {
        return piece.Conversion() == 'S';
    });
    if (seconds != time.end()) {
        const bool separated = seconds != time.begin() && !std::prev(seconds)->IsConversion;
        time.erase(separated ? std::prev(seconds) : seconds, std::next(seconds));
    }
    formats.ShortTime = JoinPieces(time);

    // The long date: the weekday, then the short date's fields with the month spelt out.
    auto date = SplitStrftimeFormat(formats.ShortDate);
    for (auto& piece : date) {
        switch (piece.Conversion()) {
        case 'm':
        case 'b':
        case 'h':
            piece.Text = "%B";
            break;
        case 'y':
            piece.Text = "%Y";
            break;
        case 'd':
        case 'e':
            piece.Text = "%-d";
            break;
        case '\0':
            // A separator made only of '/', '.' and '-' becomes a blank, so "%m/%d/%y" becomes
            // "%A, %B %-d %Y".
            if (piece.Text.find_first_not_of("/.-") == std::string::npos)
                piece.Text = " ";
            break;
        }
    }
    formats.LongDate = "%A, " + JoinPieces(date);
    return formats;
}

std::string Number(long long value, std::size_t digits) {
    // Pads the magnitude, then adds the sign: (-5, 2) gives "-05".
    std::string text = std::to_string(value < 0 ? -value : value);
    if (text.size() < digits)
        text.insert(0, digits - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        // Only `text` is upper-cased, so `prefix` must be given in capitals.
        if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != prefix[i])
            return false;
    }
    return true;
}

// An hour is written on the 12-hour clock when an am/pm form follows it before the next hour or
// the next unquoted "a" of any other kind.
bool TwelveHourFormFollows(std::string_view rest) {
    // Single and double quotes share one flag. "hh:nn am/pm" is 12-hour; in "hh aaa am/pm" the
    // "aaa" comes first and the answer is false.
    bool betweenQuotes = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        switch (rest[i]) {
        case 'A':
        case 'a':
            if (!betweenQuotes)
                return StartsWithIgnoringCase(rest.substr(i), "AM/PM") ||
                       StartsWithIgnoringCase(rest.substr(i), "A/P") ||
                       StartsWithIgnoringCase(rest.substr(i), "AMPM");
            break;
        case 'H':
        case 'h':
            return false;
        case '\'':
        case '"':
            betweenQuotes = !betweenQuotes;
            break;
        }
    }
    return false;
}

std::string DefaultText(const std::tm& tm, const LocaleFormats& formats, locale_t locale) {
    std::string text = Strftime(formats.ShortDate, tm, locale);
    // Only an exact midnight leaves the time out.
    if (tm.tm_hour != 0 || tm.tm_min != 0 || tm.tm_sec != 0)
        text += " " + Strftime(formats.LongTime, tm, locale);
    return text;
}

} // namespace

std::optional<LocalDateTime> ToLocalDateTime(std::time_t time) {
    std::tm local{};
    // The year is kept in an int from 1900 on, so the latest years of the tm form do not fit.
    if (!localtime_r(&time, &local) || local.tm_year > INT_MAX - 1900)
        return std::nullopt;
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string FormatDateTime(std::string_view format, const LocalDateTime& moment,
                           const UserLocale& locale) {
    const locale_t handle = LocaleOf(locale);
    const std::tm tm = ToTm(moment);
    const LocaleFormats formats = FormatsOf(handle);
    std::string text;
    std::size_t i = 0;
    // Only letters update it, so in "h:mm" the ':' between keeps the 'H' and the m becomes a
    // minute.
    char lastLetter = ' ';
    bool twelveHourClock = false;
    while (i < format.size()) {
        const char starter = format[i++];
        // The length of the run of `starter` that begins just before `i`; the run is consumed.
        const auto runLength = [&] {
            std::size_t count = 1;
            for (; i < format.size() && format[i] == starter; ++i)
                ++count;
            return count;
        };
        char token = starter >= 'a' && starter <= 'z' ? starter - 'a' + 'A' : starter;
        if (token >= 'A' && token <= 'Z') {
            // Once turned into 'N', the next m is a month again unless another h comes first.
            if (token == 'M' && lastLetter == 'H')
                token = 'N';
            lastLetter = token;
        }
        switch (token) {
        case 'Y': {
            const std::size_t count = runLength();
            // 2024 gives "24" for y or yy and "2024" for yyy and longer runs.
            text += count <= 2 ? Number(moment.Year % 100, 2) : Number(moment.Year, 4);
            break;
        }
        case 'M': {
            const std::size_t count = runLength();
            // A single m writes the number unpadded; mm pads it to two digits.
            if (count <= 2)
                text += Number(moment.Month, count);
            else
                text += Strftime(count == 3 ? "%b" : "%B", tm, handle);
            break;
        }
        case 'D': {
            const std::size_t count = runLength();
            if (count <= 2)
                text += Number(moment.Day, count);
            else if (count == 3)
                text += Strftime("%a", tm, handle);
            else if (count == 4)
                text += Strftime("%A", tm, handle);
            else
                text += Strftime(count == 5 ? formats.ShortDate : formats.LongDate, tm, handle);
            break;
        }
        case 'H': {
            const std::size_t count = std::min<std::size_t>(runLength(), 2);
            // Once set it holds for every later hour in the format too.
            twelveHourClock = twelveHourClock || TwelveHourFormFollows(format.substr(i));
            int hour = moment.Hour;
            // 0 becomes 12, 13 becomes 1, and 12 stays 12.
            if (twelveHourClock && hour == 0)
                hour = 12;
            else if (twelveHourClock && hour > 12)
                hour -= 12;
            text += Number(hour, count);
            break;
        }
        case 'N':
            text += Number(moment.Minute, std::min<std::size_t>(runLength(), 2));
            break;
        case 'S':
            text += Number(moment.Second, std::min<std::size_t>(runLength(), 2));
            break;
        case 'Z':
            // A lone z is unpadded; any longer run gives three digits.
            text += Number(moment.Millisecond, runLength() == 1 ? 1 : 3);
            break;
        case 'T':
            text += Strftime(runLength() == 1 ? formats.ShortTime : formats.LongTime, tm, handle);
            break;
        case 'C':
            // The run is consumed, so "cc" writes the default text once.
            runLength();
            text += DefaultText(tm, formats, handle);
            break;
        case 'A': {
            // `i` is already past the letter, so `here` starts at the 'a' itself.
            const std::string_view here = format.substr(i - 1);
            const bool afternoon = moment.Hour >= 12;
            if (StartsWithIgnoringCase(here, "AM/PM")) {
                // The output keeps the format's own case: "am/pm" after noon gives "pm", taken
                // from offset 3 past the '/'.
                text += here.substr(afternoon ? 3 : 0, 2);
                // The form's length less the letter already consumed: 5 - 1 for "AM/PM".
                i += 4;
                twelveHourClock = true;
            } else if (StartsWithIgnoringCase(here, "A/P")) {
                text += here.substr(afternoon ? 2 : 0, 1);
                i += 2;
                twelveHourClock = true;
            } else if (StartsWithIgnoringCase(here, "AMPM")) {
                text += nl_langinfo_l(afternoon ? PM_STR : AM_STR, handle);
                i += 3;
                twelveHourClock = true;
            } else if (StartsWithIgnoringCase(here, "AAAA")) {
                text += Strftime("%A", tm, handle);
                i += 3;
            } else if (StartsWithIgnoringCase(here, "AAA")) {
                text += Strftime("%a", tm, handle);
                i += 2;
            } else {
                // An 'a' starting none of the forms is copied as written.
                text += starter;
            }
            break;
        }
        case '/':
            text += formats.DateSeparator;
            break;
        case ':':
            text += formats.TimeSeparator;
            break;
        case '\'':
        case '"': {
            // An unclosed quote copies the rest of the format.
            const std::size_t closing = std::min(format.find(starter, i), format.size());
            text += format.substr(i, closing - i);
            i = std::min(closing + 1, format.size());
            break;
        }
        default:
            text += starter;
        }
    }
    return text;
}

std::string DateTimeToStr(const LocalDateTime& moment, const UserLocale& locale) {
    // The locale handle is looked up once for the formats and once for strftime.
    return DefaultText(ToTm(moment), FormatsOf(LocaleOf(locale)), LocaleOf(locale));
}
