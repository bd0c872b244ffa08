// The month: holidays by table, rule and substitute, the equinoxes, the rows of a month, the
// cell under a point, and the composed picture of a month.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "calendar/month.h"
#include "platform/forms/harness.h"
#include "platform/forms/resources.h"
#include "platform/gfx/raster.h"

using namespace diarvo;
using platform::Color;
using platform::Date;

namespace {

class MonthTest : public ::testing::Test {
protected:
    MonthTest() {
        UseHolidayStrings();
        m.InitHolidayLabels();
        m.InitCalendarColours();
        m.SetCalendarMetrics(platform::Font{"IPAPGothic", 12});
    }
    ~MonthTest() override { platform::SetStringResources({}); }

    // Draws the month with the marks given by date ("yyyy/mm/dd" -> "Circle" value).
    platform::Picture Draw(int year, int month, Date today = {1900, 1, 1},
                           std::map<std::string, std::string> marks = {}) {
        platform::Picture target(172, 135, platform::kWhite), mask(172, 147), colour(172, 147);
        m.DrawMonth(target, mask, colour, year, month, today, todayMarks,
                    [&](const std::string& s) { return marks.count(s) ? marks[s] : std::string("-1"); });
        return target;
    }
    // The ink ClassifyDay gives a date, with the month drawn as the calendar draws it.
    Color Ink(const Date& d) {
        m.MovingHoliday = HasMovingHoliday(d.month) ? MovingHolidayDate(d.year, d.month) : std::nullopt;
        return m.ClassifyDay(d, 0, 0, d.month);
    }
    // Where the cell of a date lies in the month drawn last: its column start and row top.
    std::pair<int, int> CellOf(const std::string& date) const {
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i)
                if (m.DateGrid[j][i] == date) return {int(m.ColumnSpans[i].start), int(m.RowSpans[j].start)};
        return {-1, -1};
    }
    // The colours other than white in the digits' band of a date's cell.
    std::set<std::uint32_t> InkIn(const platform::Picture& p, const std::string& date) const {
        auto [x, y] = CellOf(date);
        std::set<std::uint32_t> out;
        for (int yy = y + 7; yy < y + 7 + m.LineHeight; ++yy)
            for (int xx = x; xx < x + m.CellWidth + 1; ++xx)
                if (auto c = p.GetPixel(xx, yy); c && *c != platform::kWhite) out.insert(c->Pixel());
        return out;
    }

    platform::Harness harness;  // the run time that draws text
    MonthCalendar m;
    std::array<platform::Picture, 4> todayMarks{
        platform::Picture(16, 16, platform::RGB(10, 200, 30)), platform::Picture(16, 16, platform::RGB(10, 200, 30)),
        platform::Picture(16, 16, platform::RGB(10, 200, 30)), platform::Picture(16, 16, platform::RGB(10, 200, 30))};
};

TEST_F(MonthTest, HolidaysByTableRuleAndSubstitute) {
    const Color red = platform::RGB(255, 0, 0);
    struct Case {
        Date d;
        bool red;
        const char* why;
    } cases[] = {
        {{2000, 1, 10}, true, "second Monday of January"},
        {{2000, 10, 9}, true, "second Monday of October"},
        {{1999, 3, 21}, true, "vernal equinox"},
        {{1999, 3, 22}, true, "substitute for the equinox on a Sunday"},
        {{2001, 9, 23}, true, "autumnal equinox"},
        {{2001, 9, 24}, true, "substitute for the equinox on a Sunday"},
        {{2015, 5, 4}, true, "fixed holiday between two others"},
        {{2019, 5, 6}, true, "substitute for 5 May on a Sunday"},
        {{2001, 11, 5}, false, "3 November on a Saturday has no substitute"},
        {{2001, 11, 3}, true, "a Saturday holiday is red"},
        {{2001, 12, 31}, false, "30 December on a Sunday is no holiday"},
        {{2007, 12, 31}, false, "the same in 2007"},
        {{2018, 12, 31}, false, "the same in 2018"},
        {{2001, 12, 30}, true, "a Sunday, red as every Sunday"},
        {{2002, 12, 30}, false, "30 December on a Monday"},
        {{2000, 12, 24}, true, "24 December 2000 is a Sunday"},
        {{2000, 12, 25}, false, "the Monday after a Sunday that is no holiday"},
        {{1999, 12, 24}, false, "an ordinary Friday"},
        {{2000, 1, 3}, false, "the Monday after 2 January"},
        {{2006, 1, 2}, true, "1 January 2006 on a Sunday: 2 January is a substitute"},
    };
    for (const auto& c : cases) EXPECT_EQ(Ink(c.d) == red, c.red) << platform::FormatDate(c.d) << ": " << c.why;
    EXPECT_EQ(Ink({2000, 1, 4}), platform::RGB(0, 0, 1));
    EXPECT_EQ(Ink({2000, 1, 8}), platform::RGB(0, 0, 255));
}

TEST_F(MonthTest, EquinoxesAndSecondMondays) {
    struct Case {
        int year, month;
        std::optional<int> day;
    } cases[] = {
        {1999, 3, 21}, {1999, 9, 23}, {2000, 3, 20}, {2000, 9, 23}, {2000, 1, 10}, {2000, 10, 9},
        {2001, 9, 23}, {2020, 3, 20}, {2020, 9, 22}, {2100, 3, 19}, {2015, 1, 12}, {2015, 10, 12},
        // The formula runs out of the month in far-off years: no equinox then.
        {9999, 3, std::nullopt}, {100, 3, std::nullopt}, {9999, 9, std::nullopt},
        {2000, 5, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto d = MovingHolidayDate(c.year, c.month);
        EXPECT_EQ(d ? std::optional<int>(d->day) : std::nullopt, c.day) << c.year << "/" << c.month;
    }
    // Years outside the calendar are taken as its first and last year.
    EXPECT_EQ(MovingHolidayDate(50000, 1), MovingHolidayDate(9999, 1));
}

TEST_F(MonthTest, MetricsFitTheGrid) {
    EXPECT_EQ(m.CellWidth, 16);
    EXPECT_EQ(m.LineHeight, 13);
    EXPECT_LE(4 + 7 * (m.CellWidth + 5), 172);
    EXPECT_LE(m.LineHeight + 6 * (m.LineHeight + 7), 135);
}

TEST_F(MonthTest, RowsOfAMonth) {
    Draw(2015, 2);
    EXPECT_EQ(m.RowsUsed(), 4);
    EXPECT_EQ(m.DateGrid[0][0], "2015/02/01");
    EXPECT_EQ(m.DateGrid[3][6], "2015/02/28");
    Draw(2000, 1);  // 31 days from a Saturday
    EXPECT_EQ(m.RowsUsed(), 6);
    EXPECT_EQ(m.DateGrid[0][6], "2000/01/01");
    EXPECT_EQ(m.DateGrid[5][1], "2000/01/31");
    EXPECT_EQ(m.DateGrid[0][0], "");
}

TEST_F(MonthTest, CellUnderAPoint) {
    Draw(2000, 1);
    const float w = float(m.CellWidth + 5), top = float(m.LineHeight), h = float(m.LineHeight + 7);
    // Column 0 is (4, 4 + w], row 0 is (top, top + h]; the cells meet without a gap.
    struct Case {
        float x, y;
        const char* day;
    } cases[] = {
        {4 + 7 * w, top + 1, "2000/01/01"},         // Saturday's right edge, first row
        {4 + 7 * w + 0.5f, top + 1, ""},            // right of Saturday's column
        {4 + 6 * w, top + 1, ""},                   // an empty cell (Friday before the 1st)
        {4 + 7 * w, top, ""},                       // the header's bottom edge
        {4 + 7 * w, top + 0.5f, "2000/01/01"},
        {4, top + h + 1, ""},                       // the left edge of column 0
        {4.5f, top + h + 1, "2000/01/02"},
        {4 + w, top + h + 1, "2000/01/02"},         // the right edge of column 0
        {4 + w + 0.5f, top + h + 1, "2000/01/03"},
        {4.5f, top + 2 * h, "2000/01/02"},          // the bottom edge of row 1
        {4.5f, top + 2 * h + 0.5f, "2000/01/09"},
        {4 + w + 1, top + 6 * h, "2000/01/31"},
        {4 + w + 1, top + 6 * h + 0.5f, ""},        // below the last row
        {10, 5, ""},                                // the weekday names
    };
    for (const auto& c : cases) EXPECT_EQ(m.DayAt(c.x, c.y), c.day) << c.x << "," << c.y;
    // A month drawn afterwards replaces the grid: the old days are gone.
    Draw(2015, 2);
    EXPECT_EQ(m.DayAt(4 + w + 1, top + 6 * h), "");
}

TEST_F(MonthTest, ComposedMonthPixels) {
    const Date today{2000, 1, 5};
    const auto p = Draw(2000, 1, today, {{"2000/01/20", "1"}, {"2000/01/27", "9"}, {"2000/01/13", "x"}});
    const auto weekday = platform::RGB(0, 0, 1).Pixel(), red = platform::RGB(255, 0, 0).Pixel(),
               saturday = platform::RGB(0, 0, 255).Pixel(), mark = platform::RGB(10, 200, 30).Pixel();
    EXPECT_EQ(InkIn(p, "2000/01/04"), std::set<std::uint32_t>{weekday});
    EXPECT_EQ(InkIn(p, "2000/01/02"), std::set<std::uint32_t>{red});      // Sunday
    EXPECT_EQ(InkIn(p, "2000/01/10"), std::set<std::uint32_t>{red});      // the January Monday holiday
    EXPECT_EQ(InkIn(p, "2000/01/08"), std::set<std::uint32_t>{saturday});
    // Today's mark shows through the white of the mask, the number stands on it.
    EXPECT_EQ(InkIn(p, "2000/01/05"), (std::set<std::uint32_t>{weekday, mark}));
    // The ring of mark 1 is blue, centred from the column start; a damaged mark draws none.
    auto [x20, y20] = CellOf("2000/01/20");
    const int cx = x20 + m.CellWidth / 2 - 4, cy = y20 + (m.LineHeight + 7) / 2 + 4;
    EXPECT_EQ(p.GetPixel(cx + 8, cy)->Pixel(), saturday);
    EXPECT_EQ(p.GetPixel(cx, cy - 8)->Pixel(), saturday);
    auto [x27, y27] = CellOf("2000/01/27");
    EXPECT_EQ(p.GetPixel(x27 + m.CellWidth / 2 - 4 + 8, y27 + 14)->Pixel(), platform::kWhite.Pixel());
    EXPECT_EQ(InkIn(p, "2000/01/13"), std::set<std::uint32_t>{weekday});
    // White elsewhere: between the rows and right of the grid.
    for (auto [x, y] : {std::pair{165, 60}, {170, 130}, {2, 100}})
        EXPECT_EQ(p.GetPixel(x, y)->Pixel(), platform::kWhite.Pixel()) << x << "," << y;
    // Another month shows no mark of today.
    const auto feb = Draw(2000, 2, today);
    for (auto px : feb.Pixels()) ASSERT_NE(px, mark);
}

TEST_F(MonthTest, SingleDigitDaysShiftedByHalfADash) {
    const auto p = Draw(2000, 1);
    auto firstInk = [&](const std::string& date) {
        auto [x, y] = CellOf(date);
        for (int xx = x; xx < x + 21; ++xx)
            for (int yy = y + 7; yy < y + 20; ++yy)
                if (*p.GetPixel(xx, yy) != platform::kWhite) return xx - x;
        return -1;
    };
    const int half = int(std::lround(platform::MeasureText("-", platform::Font{"IPAPGothic", 12}).width / 2.0));
    // The 1st and the 15th, both Saturdays, start with the same glyph: the single digit stands
    // half a dash further right.
    ASSERT_GT(half, 0);
    EXPECT_EQ(firstInk("2000/01/01"), firstInk("2000/01/15") + half);
}

TEST_F(MonthTest, HolidayLabelsKnowOnlyFixedDates) {
    EXPECT_EQ(m.HolidayLabelOf(1, 1), "元日");
    EXPECT_EQ(m.HolidayLabelOf(4, 29), "みどりの日");
    EXPECT_EQ(m.HolidayLabelOf(3, 20), "");
    EXPECT_EQ(m.HolidayLabelOf(1, 10), "");
    EXPECT_EQ(m.HolidayLabelOf(12, 31), "");
}

}  // namespace
