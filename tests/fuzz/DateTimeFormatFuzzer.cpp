// The FormatDateTime notation, with any format, for any moment a file's time can stand for: the
// local time of any time_t, as a detailed folder listing formats it.
//
// The input: eight bytes of a time_t (little-endian), then the format.

#include "FuzzTarget.h"
#include "platform/DateTimeText.h"

#include <cstdlib>
#include <ctime>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool environmentSet = [] {
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        return true;
    }();
    (void)environmentSet;
    if (size < 8)
        return 0;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | data[i];
    const auto moment = ToLocalDateTime(static_cast<std::time_t>(bits));
    if (!moment)
        return 0;
    const std::string_view format(reinterpret_cast<const char*>(data) + 8, size - 8);
    const UserLocale locale;
    FormatDateTime(format, *moment, locale);
    DateTimeToStr(*moment, locale);
    return 0;
}
