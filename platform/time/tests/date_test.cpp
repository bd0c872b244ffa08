/*
 * Checks the weekday and month-length tables, round trips through the day count, DateSerial's
 * carry of out-of-range parts, clamping in AddMonths, and the accepted and rejected text forms of
 * dates.
 */
#include <gtest/gtest.h>

#include "platform/time/date.h"

using namespace platform;

TEST(Date, WeekdaysAndLeapYears) {
    struct Case { Date d; int weekday; int days; };
    const Case cases[] = {
        {{1970, 1, 1}, 5, 31}, {{2000, 2, 29}, 3, 29}, {{1900, 2, 1}, 5, 28},
        {{2026, 12, 14}, 2, 31}, {{2100, 2, 28}, 1, 28}, {{1999, 12, 31}, 6, 31},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Weekday(c.d), c.weekday) << FormatDate(c.d);
        EXPECT_EQ(DaysInMonth(c.d.year, c.d.month), c.days) << FormatDate(c.d);
        // Each date must survive the conversion to days and back.
        EXPECT_EQ(CivilFromDays(DaysFromCivil(c.d)), c.d);
    }
}

TEST(Date, DateSerialCarriesOutOfRangeParts) {
    EXPECT_EQ(DateSerial(2026, 13, 1), (Date{2027, 1, 1}));
    EXPECT_EQ(DateSerial(2026, 0, 1), (Date{2025, 12, 1}));
    EXPECT_EQ(DateSerial(2026, 3, 0), (Date{2026, 2, 28}));
    EXPECT_EQ(DateSerial(2024, 3, 0), (Date{2024, 2, 29}));
    // Month -13 carries back two years to November 2024, and day 40 is 39 days after Nov 1, which
    // is Dec 10.
    EXPECT_EQ(DateSerial(2026, -13, 40), (Date{2024, 12, 10}));
    EXPECT_EQ(AddDays({2026, 12, 31}, 1), (Date{2027, 1, 1}));
    // Jan 31 plus one month clamps to Feb 28 in a common year.
    EXPECT_EQ(AddMonths({2026, 1, 31}, 1), (Date{2026, 2, 28}));
}

TEST(Date, TextRoundTripAndRejects) {
    EXPECT_EQ(FormatDate({2026, 1, 5}), "2026/01/05");
    EXPECT_EQ(ParseDate("2026/01/05"), (Date{2026, 1, 5}));
    EXPECT_EQ(ParseDate("2026/1/5"), (Date{2026, 1, 5}));
    // The rejects are a day past the month's end, month 13, the wrong separator, trailing text, a
    // missing part and a five-digit year.
    for (const char* bad : {"", "2026/02/30", "2026/13/01", "2026-01-05", "2026/01/05x", "x", "2026//", "12345/1/1"}) {
        EXPECT_FALSE(ParseDate(bad).has_value()) << bad;
    }
}
