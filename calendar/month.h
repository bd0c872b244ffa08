#pragma once
// The month of the calendar window: its holidays (fixed dates from the string table, the
// moving holidays by rule, substitute holidays), the drawing of a month in two layers composed
// into the visible picture, and the cell under a mouse position.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/gfx/color.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/text.h"
#include "platform/time/date.h"

namespace diarvo {

inline constexpr int kColumns = 7;
inline constexpr int kRows = 6;
// The earliest and latest year the calendar shows.
inline constexpr int kFirstYear = 100;
inline constexpr int kLastYear = 9999;

// The holiday names of the string resources, by the number 10000 + 100 x month + day; the
// program hands them to the run time at start.
void UseHolidayStrings();

// True when the string table has a non-empty text for this month and day.
bool IsFixedHoliday(int month, int day);

// The moving holiday of a month: the second Monday of January and October, the vernal equinox
// in March and the autumnal equinox in September. Nothing for the other months, and nothing
// when the equinox formula falls outside the month (far-off years); the year is clamped to the
// calendar's range first.
std::optional<platform::Date> MovingHolidayDate(int year, int month);
bool HasMovingHoliday(int month);

struct HolidayLabel {
    const char* key;   // month and day as four digits
    const char* name;
};

struct Span {
    float start = 0, end = 0;
};

// Reads the mark ("Circle") of a date given as "yyyy/mm/dd".
using MarkReader = std::function<std::string(const std::string& section)>;

// The month drawing's state and routines (kept by the calendar window).
class MonthCalendar {
public:
    // ---- constants, filled once at start
    void InitHolidayLabels();
    void InitCalendarColours();
    std::array<HolidayLabel, 15> HolidayLabelTable{};
    std::array<platform::Color, 4> MarkColour{};
    platform::Color WeekdayInk, SaturdayInk, HolidayInk;

    // The label name of a date's month and day ("" when none).
    std::string HolidayLabelOf(int month, int day) const;

    // The form's font, and the cell metrics measured with it: CellWidth = width of "-" plus
    // that of "日", LineHeight = height of "|", both rounded half to even.
    void SetCalendarMetrics(const platform::Font& formFont);
    platform::Font LayerFont;
    int CellWidth = 0;
    int LineHeight = 0;

    // Draws the month year/month into target (172 x 135, white), through the mask layer
    // (white, black ink) and the colour layer (black, coloured ink). today: today's date, whose
    // mark (16 x 16) is put behind its number when today's month is shown. Returns nothing;
    // SeasonIndex, DateGrid and the spans describe the month drawn.
    void DrawMonth(platform::Picture& target, platform::Picture& mask, platform::Picture& colour, int year,
                   int month, const platform::Date& today, const std::array<platform::Picture, 4>& todayMarks,
                   const MarkReader& readMark);

    // The ink of a day, and its date in DateGrid at (row, column).
    platform::Color ClassifyDay(const platform::Date& d, int column, int row, int shownMonth);

    std::array<Span, kColumns> ColumnSpans{};
    std::array<Span, kRows> RowSpans{};
    std::array<std::array<std::string, kColumns>, kRows> DateGrid{};
    std::optional<platform::Date> MovingHoliday;
    int SeasonIndex = 0;

    // The date in the cell of a point of the month picture; "" for the header, a gap or an
    // empty cell.
    std::string DayAt(float x, float y) const;
    // Week rows holding at least one day of the month drawn.
    int RowsUsed() const;

    static int SeasonOf(int month);
};

// The ring colour index of a mark value: 0..3, or nothing (no ring) for anything else.
std::optional<int> MarkIndex(const std::string& value);

}  // namespace diarvo
