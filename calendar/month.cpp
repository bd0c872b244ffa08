/*
 * Decides which days of a month are holidays and draws the month into a picture, recording where
 * each day landed so that a point can be mapped back to its date. Fixed holidays come from a
 * string table keyed by month and day, and moving ones come from MovingHolidayDate. The day after
 * a weekday-1 holiday also gets holiday ink. DrawMonth must run before DayAt or RowsUsed, because
 * it clears and refills DateGrid, the spans, SeasonIndex and MovingHoliday, and ClassifyDay reads
 * MovingHoliday while it writes DateGrid.
 */
#include "calendar/month.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/resources.h"
#include "platform/gfx/raster.h"
#include "platform/time/convert.h"

namespace diarvo {

using platform::Color;
using platform::Date;
using platform::RasterOp;

namespace {

// Keys are 10000 + 100 × month + day. The day-99 entries never match a real date, so the moving
// holidays of those months reach the ink only through MovingHolidayDate.
constexpr platform::StringResource kHolidayStrings[] = {
    {10101, "元旦"},       {10199, "成人の日"},   {10211, "建国記念の日"}, {10399, "春分の日"},
    {10429, "みどりの日"}, {10503, "憲法記念日"}, {10504, "国民の休日"},   {10505, "こどもの日"},
    {10720, "海の日"},     {10915, "敬老の日"},   {10999, "秋分の日"},     {11099, "体育の日"},
    {11103, "文化の日"},   {11123, "勤労感謝の日"}, {11223, "天皇誕生日"},
};
// A repeated id stops compilation.
static_assert(platform::ResourceIdsUnique(kHolidayStrings));

constexpr const char* kWeekdayNames[] = {"日", "月", "火", "水", "木", "金", "土"};

// Rounds to the nearest integer, halves to even.
int Round(double v) { return platform::CLng(v); }

}  // namespace

// Must run before IsFixedHoliday can find any of these ids; Program's constructor calls it.
void UseHolidayStrings() { platform::SetStringResources(kHolidayStrings); }

bool IsFixedHoliday(int month, int day) {
    // May 3 gives 10000 + 500 + 3 = 10503. A missing id or an empty text counts as no holiday.
    const auto text = platform::LoadResString(10000 + 100 * month + day);
    return text && !text->empty();
}

bool HasMovingHoliday(int month) { return month == 1 || month == 3 || month == 9 || month == 10; }

std::optional<Date> MovingHolidayDate(int year, int month) {
    // Clamping keeps the year inside the calendar's range before the rules below use it.
    const int y = std::clamp(year, kFirstYear, kLastYear);
    const double Y = y;
    int day = 0;
    switch (month) {
        case 1:
        case 10: {
            int n = 1;
            while (platform::Weekday({y, month, n}) != 2) ++n;
            day = n + 7;
            break;
        }
        case 3:
            // For 2000, 2000 × 0.24242 − 500 + 35.84 = 20.68, which gives day 20.
            day = int(platform::Int(Y * 0.24242 - platform::Int(Y / 4) + 35.84));
            break;
        case 9:
            day = int(platform::Int(Y * 0.24204 - platform::Int(Y / 4) + 39.01));
            break;
        default:
            return std::nullopt;
    }
    // Rejects a formula result that falls outside the month, which far-off years can produce.
    if (day < 1 || day > platform::DaysInMonth(y, month)) return std::nullopt;
    return Date{y, month, day};
}

std::optional<int> MarkIndex(const std::string& value) {
    const auto v = platform::ToNumber(value);
    // Only whole numbers from 0 to 3 pass: "2" gives 2, while "1.5", "4" and non-numeric text give
    // nothing.
    if (!v || *v != std::floor(*v) || *v < 0 || *v > 3) return std::nullopt;
    return int(*v);
}

void MonthCalendar::InitHolidayLabels() {
    HolidayLabelTable = {{
        {"0101", "元日"},     {"0199", "成人の日"}, {"0211", "建国記念の日"}, {"0399", "春分の日"},
        {"0429", "みどりの日"}, {"0503", "憲法記念日"}, {"0504", "国民の休日"}, {"0505", "こどもの日"},
        {"0720", "海の日"},   {"0915", "敬老の日"}, {"0999", "秋分の日"},     {"1099", "体育の日"},
        {"1103", "文化の日"}, {"1123", "勤労感謝の日"}, {"1223", "天皇誕生日"},
    }};
}

void MonthCalendar::InitCalendarColours() {
    MarkColour = {platform::RGB(255, 0, 0), platform::RGB(0, 0, 255), platform::RGB(255, 255, 0),
                  platform::RGB(0, 255, 0)};
    WeekdayInk = platform::RGB(0, 0, 1);
    SaturdayInk = platform::RGB(0, 0, 255);
    HolidayInk = platform::RGB(255, 0, 0);
}

std::string MonthCalendar::HolidayLabelOf(int month, int day) const {
    char key[8];
    // Month 1, day 1 gives "0101"; the % 100 keeps each part to two digits.
    std::snprintf(key, sizeof key, "%02d%02d", month % 100, day % 100);
    std::string name;
    for (const auto& entry : HolidayLabelTable)
        if (entry.key && key == std::string(entry.key)) name = entry.name;
    return name;
}

void MonthCalendar::SetCalendarMetrics(const platform::Font& formFont) {
    LayerFont = formFont;
    const auto dash = platform::MeasureText("-", formFont);
    const auto sun = platform::MeasureText("日", formFont);
    const auto bar = platform::MeasureText("|", formFont);
    CellWidth = Round(double(dash.width) + double(sun.width));
    LineHeight = Round(bar.height);
}

int MonthCalendar::SeasonOf(int month) {
    switch (month) {
        // The result indexes todayMarks. December to February and any out-of-range month fall to
        // 3.
        case 3: case 4: case 5: return 0;
        case 6: case 7: case 8: return 1;
        case 9: case 10: case 11: return 2;
        default: return 3;
    }
}

Color MonthCalendar::ClassifyDay(const Date& d, int column, int row, int shownMonth) {
    const int w = platform::Weekday(d);
    // Weekday 1 takes the holiday ink and 7 the Saturday ink, matching the colours of the header
    // row.
    Color ink = w == 1 ? HolidayInk : w == 7 ? SaturdayInk : WeekdayInk;
    // MovingHoliday is used only when the shown month has one; DrawMonth sets it before the first
    // call.
    const bool moving = HasMovingHoliday(shownMonth) && MovingHoliday;
    if (IsFixedHoliday(d.month, d.day)) {
        ink = HolidayInk;
    } else if (moving && d.month == MovingHoliday->month && d.day == MovingHoliday->day) {
        ink = HolidayInk;
    } else {
        // This is the day before, possibly in the previous month, and a weekday-1 holiday on it
        // makes today a substitute holiday. The month comparison stops a moving holiday from
        // matching across months.
        const Date y = platform::AddDays(d, -1);
        if (platform::Weekday(y) == 1 &&
            ((moving && y.month == MovingHoliday->month && y.day == MovingHoliday->day) ||
             IsFixedHoliday(y.month, y.day)))
            ink = HolidayInk;
    }
    // Out-of-range cells are skipped, so a caller passing -1 gets the ink without recording a
    // date.
    if (row >= 0 && row < kRows && column >= 0 && column < kColumns)
        DateGrid[std::size_t(row)][std::size_t(column)] = platform::FormatDate(d);
    return ink;
}

void MonthCalendar::DrawMonth(platform::Picture& target, platform::Picture& mask, platform::Picture& colour,
                              int year, int month, const Date& today,
                              const std::array<platform::Picture, 4>& todayMarks, const MarkReader& readMark) {
    // Clears the previous month's dates and spans so that DayAt and RowsUsed see only this
    // drawing.
    for (auto& r : DateGrid) r.fill(std::string());
    ColumnSpans.fill({});
    RowSpans.fill({});
    SeasonIndex = SeasonOf(month);

    // The mask starts white and the colour layer black, so uninked pixels leave target unchanged
    // when the layers are composed at the end.
    target.Fill(platform::kWhite);
    mask.Fill(platform::kWhite);
    colour.Fill(platform::kBlack);

    platform::Font bold = LayerFont;
    bold.bold = true;
    platform::Font plain = LayerFont;
    plain.bold = false;

    // The weekday names.
    int x = 4;
    for (int c = 1; c <= 7; ++c) {
        ColumnSpans[std::size_t(c - 1)].start = float(x);
        const Color ink = c == 1 ? HolidayInk : c == 7 ? SaturdayInk : WeekdayInk;
        platform::DrawText(colour, x, 0, kWeekdayNames[c - 1], bold, ink, false);
        platform::DrawText(mask, x, 0, kWeekdayNames[c - 1], bold, platform::kBlack, false);
        // Each column is CellWidth + 5 wide and ends where the next one starts, so there is no gap
        // between columns.
        x = x + CellWidth + 5;
        ColumnSpans[std::size_t(c - 1)].end = float(x);
    }

    // Reset before the day loop so that ClassifyDay never sees the previous month's moving
    // holiday.
    MovingHoliday.reset();
    if (HasMovingHoliday(month)) MovingHoliday = MovingHolidayDate(year, month);

    const int rowHeight = LineHeight + 7;
    int e = LineHeight;
    int row = 0;
    // Row 0 begins below the weekday header, so a point in the header matches no row.
    RowSpans[0] = {float(e), float(e + rowHeight)};
    const int halfDash = platform::MeasureText("-", plain).width;
    const bool todaysMonth = today.year == year && today.month == month;
    const int days = platform::DaysInMonth(year, month);
    for (int i = 0; i < days; ++i) {
        const Date d{year, month, i + 1};
        const int w = platform::Weekday(d);
        const float s = ColumnSpans[std::size_t(w - 1)].start;
        int px = int(s);
        // Single-digit days shift right by half a dash: start 4 with a dash 5 wide gives
        // Round(6.5) = 6.
        if (d.day < 10) px = Round(halfDash / 2.0 + px);
        const Color ink = ClassifyDay(d, w - 1, row, month);
        const std::string number = std::to_string(d.day);
        platform::DrawText(colour, px, e + 7, number, plain, ink, false);
        platform::DrawText(mask, px, e + 7, number, plain, platform::kBlack, false);

        if (readMark) {
            // The mark is read for each date, and its index picks the ring colour from MarkColour.
            if (const auto mark = MarkIndex(readMark(platform::FormatDate(d)))) {
                const int cx = Round(CellWidth / 2.0 + s - 4);
                const int cy = Round(rowHeight / 2.0 + e + 4);
                platform::DrawCircle(colour, cx, cy, 8, MarkColour[std::size_t(*mark)]);
                platform::DrawCircle(mask, cx, cy, 8, platform::kBlack);
            }
        }
        if (todaysMonth && today.day == d.day) {
            const auto& markPicture = todayMarks[std::size_t(SeasonIndex)];
            // Copied straight into target before composing, so the mark ends up behind the day
            // number.
            platform::BitBlt(target, px - 2, e + 4, 16, 16, markPicture, 0, 0, RasterOp::SrcCopy);
        }
        // Weekday 7 closes a week row. Saturdays fall at i, i + 7 and so on, so k equals the new
        // row.
        if (w == 7) {
            ++row;
            const int k = i / 7 + 1;
            if (k < kRows) {
                RowSpans[std::size_t(k)].start = float(e + rowHeight);
                e = e + rowHeight;
                RowSpans[std::size_t(k)].end = float(e + rowHeight);
            } else {
                // Past the last span, only the offset advances and RowSpans stays as it is.
                e = e + rowHeight;
            }
        }
    }
    // SrcAnd blackens target wherever the mask has ink, and SrcInvert then XORs in the colour
    // layer: black colour pixels keep the background, and coloured ones replace the blackened ink.
    platform::BitBlt(target, 0, 0, 200, 200, mask, 0, 0, RasterOp::SrcAnd);
    platform::BitBlt(target, 0, 0, 200, 200, colour, 0, 0, RasterOp::SrcInvert);
}

std::string MonthCalendar::DayAt(float x, float y) const {
    for (int i = 0; i < kColumns; ++i) {
        const auto& c = ColumnSpans[std::size_t(i)];
        // Spans are open at the start and closed at the end, so a shared border pixel belongs to
        // the left or upper cell.
        if (!(c.start < x && x <= c.end)) continue;
        for (int j = 0; j < kRows; ++j) {
            const auto& r = RowSpans[std::size_t(j)];
            if (r.start < y && y <= r.end) return DateGrid[std::size_t(j)][std::size_t(i)];
        }
        // A point inside a column but outside every row returns empty without trying the other
        // columns.
        return {};
    }
    return {};
}

int MonthCalendar::RowsUsed() const {
    int n = 0;
    // Gives one past the last row holding any date, not the number of non-empty rows.
    for (int j = 0; j < kRows; ++j)
        if (std::any_of(DateGrid[std::size_t(j)].begin(), DateGrid[std::size_t(j)].end(),
                        [](const std::string& s) { return !s.empty(); }))
            n = j + 1;
    return n;
}

}  // namespace diarvo
