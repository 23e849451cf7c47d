/*
 * Checks how FormatDateTime turns a LocalDateTime into text by a format string in the C.UTF-8
 * locale, how DateTimeToStr leaves out a midnight time, and how ToLocalDateTime converts seconds
 * since the epoch through the TZ zone and gives no value for years past the int range. Tests that
 * depend on the zone set TZ and call tzset before converting.
 */
#include "platform/DateTimeText.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class DateTimeTextTest : public ::testing::Test {
protected:
    DateTimeTextTest() { setenv("LC_ALL", "C.UTF-8", 1); }
    const UserLocale locale;
};

TEST_F(DateTimeTextTest, FormatDateTimeNotation) {
    // The seventh field, 45, is the millisecond count: zzz pads it to 045 and z prints it bare.
    const LocalDateTime evening{2001, 6, 9, 22, 5, 7, 45};
    const LocalDateTime midnight{2044, 1, 1, 0, 0, 0};
    const LocalDateTime noon{1999, 12, 31, 12, 30, 0};
    // Traced cases: y and yy both give the two-digit year 01 while yyy gives 2001; an am/pm marker
    // puts h on a 12-hour clock, so 22 reads 10 and hour 0 reads 12, and the marker keeps the case
    // it is written in; 'it''s' is two quoted runs, so the doubled quote prints nothing; an
    // unclosed quote runs to the end; a lone a and bytes that are no specifier pass through
    // unchanged.
    const struct {
        const char* format;
        LocalDateTime moment;
        const char* text;
    } cases[] = {
        {"yyyy-mm-dd hh:nn:ss", evening, "2001-06-09 22:05:07"},
        {"y yy yyy", evening, "01 01 2001"},
        {"d dd ddd dddd", evening, "9 09 Sat Saturday"},
        {"ddddd", evening, "06/09/01"},
        {"dddddd", evening, "Saturday, June 9 2001"},
        {"m mm mmm mmmm", evening, "6 06 Jun June"},
        {"h:m:s", evening, "22:5:7"},
        {"hh:mm", evening, "22:05"},       // m after h is the minute
        {"hh'h' mm", evening, "22h 05"},   // also across a literal
        {"dd/mm/yy", evening, "09/06/01"}, // a date again after a day
        {"hh:nn:ss.zzz z", evening, "22:05:07.045 45"},
        {"h am/pm", evening, "10 pm"},
        {"h AM/PM", midnight, "12 AM"},
        {"hh a/p", noon, "12 p"},
        {"h A/P", midnight, "12 A"},
        {"h ampm", evening, "10 PM"},
        {"aaa aaaa", evening, "Sat Saturday"},
        {"a", evening, "a"},
        {"h 'am/pm' hh", evening, "22 am/pm 22"}, // quoted: no 12-hour clock
        {"t|tt", evening, "22:05|22:05:07"},
        {"c", evening, "06/09/01 22:05:07"},
        {"c", midnight, "01/01/44"},
        {"\"Year\" yyyy, 'it''s'", evening, "Year 2001, its"},
        {"'unclosed", evening, "unclosed"},
        {"x#\xC3\xA9!", evening, "x#\xC3\xA9!"},
        {"", evening, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.format);
        EXPECT_EQ(FormatDateTime(testCase.format, testCase.moment, locale), testCase.text);
    }
}

TEST_F(DateTimeTextTest, DefaultTextLeavesOutMidnight) {
    // The time is left out only when hours, minutes and seconds are all zero; two seconds past
    // midnight still prints it.
    EXPECT_EQ(DateTimeToStr({2001, 6, 19, 10, 30, 0}, locale), "06/19/01 10:30:00");
    EXPECT_EQ(DateTimeToStr({2001, 6, 19, 0, 0, 0}, locale), "06/19/01");
    EXPECT_EQ(DateTimeToStr({2001, 6, 19, 0, 0, 2}, locale), "06/19/01 00:00:02");
}

TEST_F(DateTimeTextTest, LocalTimeFollowsTheTimeZone) {
    // CET is one hour ahead and CEST, from the last Sunday of March to the last Sunday of October,
    // two hours, so 08:30 UTC in June reads 10:30.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    const auto summer = ToLocalDateTime(992939400); // 2001-06-19 08:30:00 UTC
    ASSERT_TRUE(summer);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", *summer, locale), "2001-06-19 10:30:00");
}

TEST_F(DateTimeTextTest, AYearThatAnIntCannotHoldHasNoLocalDateTime) {
    setenv("TZ", "UTC0", 1);
    tzset();
    // This second is the last of year 2147483647, the largest int; one second more starts a year
    // no int holds and gives no value.
    const auto lastHeld = ToLocalDateTime(67767976233532799);
    ASSERT_TRUE(lastHeld);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", *lastHeld, locale),
              "2147483647-12-31 23:59:59");
    EXPECT_FALSE(ToLocalDateTime(67767976233532800));
    EXPECT_FALSE(ToLocalDateTime(67768036191676799)) << "the last second the tm form holds";
}

} // namespace
