#pragma once
// Calendar arithmetic on the proleptic Gregorian calendar, and the date texts the programs use.

#include <optional>
#include <string>
#include <string_view>

#include "platform/time/clock.h"

namespace platform {

struct Date {
    int year = 2000;
    int month = 1;
    int day = 1;
    friend auto operator<=>(const Date&, const Date&) = default;
};

long long DaysFromCivil(const Date& d);      // days since 1970-01-01
Date CivilFromDays(long long days);
int Weekday(const Date& d);                  // 1 = Sunday ... 7 = Saturday
int DaysInMonth(int year, int month);
bool IsLeapYear(int year);
// The date y/m/d with month and day allowed out of range, carried over as the forms run time's
// DateSerial did (month 13 is January of the next year, day 0 the last day of the month before).
Date DateSerial(int year, int month, int day);
Date AddDays(const Date& d, long long days);
Date AddMonths(const Date& d, int months);   // day clamped to the month's length
Date DateOf(const LocalDateTime& t);
LocalDateTime ToLocalDateTime(const Date& d, int hour = 0, int minute = 0, int second = 0);

// "yyyy/mm/dd", zero-padded.
std::string FormatDate(const Date& d);
// Reads "yyyy/mm/dd" (also one-digit month and day); nothing for anything else or an invalid date.
std::optional<Date> ParseDate(std::string_view text);

}  // namespace platform
