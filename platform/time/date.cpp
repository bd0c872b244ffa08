/*
 * Converts between calendar dates and day counts from 1970-01-01, and builds weekday,
 * month-length, carry-over, add and text routines on top of those two conversions. DaysFromCivil
 * and CivilFromDays count years from March, so a leap day falls at the end of its year. Every
 * other routine goes through them: DateSerial, AddDays and AddMonths convert to a day count, add
 * to it, and convert back. ParseDate checks its result against DaysInMonth, so it returns only
 * dates that exist.
 */
#include "platform/time/date.h"

#include <charconv>

namespace platform {

// Days since 1970-01-01 of a proleptic Gregorian date (the era-based method).
long long DaysFromCivil(const Date& d) {
    // Jan and Feb belong to the year before, since the counted year starts in March.
    long long y = d.year - (d.month <= 2 ? 1 : 0);
    // Subtracting 399 makes the truncating division round down for negative years, e.g. y = -1
    // gives era -1, not 0.
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    // Months from March: March gives 0 and February gives 11.
    long long mp = (d.month + 9) % 12;
    // (153 * mp + 2) / 5 is the number of days before month mp in a March-based year, e.g. April
    // (mp 1) gives 155 / 5 = 31.
    long long doy = (153 * mp + 2) / 5 + d.day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked for 1970-01-01: y 1969, era 4, yoe 369, mp 10, doy 306, doe 134685 + 92 - 3 + 306 =
    // 135080, and 4 * 146097 + 135080 = 719468, so the offset makes that date day 0.
    return era * 146097 + doe - 719468;
}

Date CivilFromDays(long long z) {
    z += 719468;
    // Subtracting 146096 floors the division for days before the shifted origin, as in
    // DaysFromCivil.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    // The corrections remove the leap days so yoe stays in 0..399, including for the era's last
    // day, doe 146096.
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // This inverts the month formula of DaysFromCivil.
    long long mp = (5 * doy + 2) / 153;
    int day = int(doy - (153 * mp + 2) / 5 + 1);
    int month = int(mp < 10 ? mp + 3 : mp - 9);
    // Jan and Feb belong to the next calendar year, which undoes the shift made at the start of
    // DaysFromCivil.
    return {int(y + (month <= 2 ? 1 : 0)), month, day};
}

int Weekday(const Date& d) {
    long long days = DaysFromCivil(d);  // 1970-01-01 was a Thursday (5)
    // C++ % keeps the sign, so days before 1970 give a negative w; -5 gives -1, which is moved to
    // 6, and the function returns 7 (Saturday).
    long long w = (days + 4) % 7;
    if (w < 0) w += 7;
    return int(w) + 1;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

Date DateSerial(int year, int month, int day) {
    long long m0 = (long long)month - 1;
    // Floor division of the zero-based month by 12. For month -13, m0 is -14 and the carry is
    // -((14 + 11) / 12) = -2 years.
    long long y = year + (m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12));
    // With -13 from 2026, y is 2024 and m is -14 + 24 + 1 = 11.
    int m = int(m0 - (y - year) * 12) + 1;
    // The day is an offset from the 1st, so day 0 is the previous month's last day; (2024, 11, 1)
    // plus 39 gives 2024/12/10.
    return CivilFromDays(DaysFromCivil({int(y), m, 1}) + (long long)day - 1);
}

Date AddDays(const Date& d, long long days) { return CivilFromDays(DaysFromCivil(d) + days); }

Date AddMonths(const Date& d, int months) {
    // Jumps to the 1st of the target month so the carry can't overflow the day. For example, Jan
    // 31 + 1 gives Feb 1, and then the day is clamped to 28.
    Date first = DateSerial(d.year, d.month + months, 1);
    int last = DaysInMonth(first.year, first.month);
    first.day = d.day < last ? d.day : last;
    return first;
}

Date DateOf(const LocalDateTime& t) { return {t.year, t.month, t.day}; }

LocalDateTime ToLocalDateTime(const Date& d, int hour, int minute, int second) {
    LocalDateTime t;
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    // The weekday is computed from the date rather than passed in.
    t.weekday = Weekday(d);
    return t;
}

std::string FormatDate(const Date& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
    return buf;
}

std::optional<Date> ParseDate(std::string_view text) {
    int parts[3];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(p, end, parts[i]);
        // from_chars accepts a leading '-' and no blanks. The width limit counts the sign, and it
        // allows 4 characters for the year and 2 for the month and day, so "12345" fails.
        if (ec != std::errc{} || next == p || next - p > (i == 0 ? 4 : 2)) return std::nullopt;
        p = next;
        if (i < 2) {
            // Only '/' may separate the parts; "2026-01-05" stops here.
            if (p == end || *p != '/') return std::nullopt;
            ++p;
        }
    }
    // Any text after the day is rejected.
    if (p != end) return std::nullopt;
    Date d{parts[0], parts[1], parts[2]};
    // DaysInMonth applies the leap rule, so Feb 29 passes only in leap years.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return std::nullopt;
    return d;
}

}  // namespace platform
