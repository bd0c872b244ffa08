// The calendar window: start, the second instance, the saved place, the month buttons, the
// announcements at the first activation and on the character, and the change of date.

#include "calendar/tests/calendar_fixture.h"
#include "window_helpers/window_helpers.h"
#include "platform/store/ini.h"

using namespace diarvo;
using namespace diarvo_test;
using platform::Harness;

namespace {

// Every window test starts from the clock at At(2000, 1, 5, 9), which is why the start test
// expects year 2000, month 1 and the winter background.
class WindowTest : public CalendarTest {
protected:
    WindowTest() : CalendarTest(At(2000, 1, 5, 9)) {}
};

// With a previous instance reported, Main refuses to start: exactly one exclamation box, a false
// return, an unloaded window and no voice.
TEST_F(WindowTest, SecondInstanceSaysSoAndEnds) {
    platform::App::SetPrevInstance(true);
    program = std::make_unique<Program>();
    bool started = true;
    // The OK answer is queued before Run so the modal box inside Main gets answered; started
    // begins true, so only Main's own false return passes the check.
    h.Do([&] { started = Main(); }).AnswerMsgBox(platform::MsgBoxResult::OK);
    EXPECT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(started);
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, "二重起動はできません。");
    EXPECT_EQ(h.MessageBoxes()[0].title, "ポムリカ");
    EXPECT_EQ(h.MessageBoxes()[0].style, platform::kExclamation);
    EXPECT_FALSE(Window().IsLoaded());
    EXPECT_TRUE(sink.Played().empty());
}

TEST_F(WindowTest, StartShowsTodayAndSpeaksOnce) {
    platform::WritePrivateProfileString("2000/01/05", "Memo", "歯医者", Ini());
    Start();
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    const auto s = Harness::State(Window());
    EXPECT_TRUE(s.visible);
    EXPECT_FALSE(s.inTaskbar);
    EXPECT_EQ(s.caption, "カレンダー");
    // With no saved Left or Top, the window opens at 0, 0 with a size of 255 x 479.
    EXPECT_EQ(std::tie(s.left, s.top, s.width, s.height), std::tuple(0, 0, 255, 479));
    ASSERT_TRUE(s.region);
    // The window region cuts off the top-left corner: (0, 0) lies outside, while a point a few
    // pixels along the top edge lies inside (5 or 6 is accepted).
    EXPECT_TRUE(s.region->Contains(5, 0) || s.region->Contains(6, 0));
    EXPECT_FALSE(s.region->Contains(0, 0));
    EXPECT_EQ(Window().lblYear.Caption(), "2000");
    EXPECT_EQ(Window().lblMonth.Caption(), "1");
    EXPECT_EQ(Window().lblMemo.Caption(), "歯医者");
    EXPECT_EQ(Window().lblHolyday.Caption(), "");
    EXPECT_EQ(Window().GetPicture(), Window().imgBGBuffer[3].GetPicture());  // winter
    // The first activation speaks the full form; a note makes it the events set.
    EXPECT_EQ(Voices(), (std::vector<int>{846, 847, 863, 899, 904, 905}));
    // Coming back to the window says nothing; the character speaks at every click.
    sink.Clear();
    // The sink was cleared just before, so the twelve expected voices come from the two clicks
    // alone, each repeating the six-voice sequence; regaining focus adds none.
    h.Do([&] { Window().SetFocus(); }).Click(Window().imgVoice).Click(Window().imgVoice);
    EXPECT_EQ(RunAndEnd(), Harness::Result::Ended) << h.Problem();
    EXPECT_EQ(Voices(), (std::vector<int>{846, 847, 863, 899, 904, 905, 846, 847, 863, 899, 904, 905}));
}

TEST_F(WindowTest, PlaceRestoredAndSavedAtClose) {
    platform::WritePrivateProfileString("Setting", "Left", "300", Ini());
    platform::WritePrivateProfileString("Setting", "Top", "120", Ini());
    Start();
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Harness::State(Window()).left, 300);
    EXPECT_EQ(Harness::State(Window()).top, 120);
    // The window is moved to 40, 50 and then closed by a press and release over imgExit, so the
    // values read afterwards come from the save at close.
    h.Do([&] { Window().Move(40, 50, 255, 479); }).MouseDown(Window().imgExit).MouseUp();
    EXPECT_EQ(h.Run(), Harness::Result::Ended) << h.Problem();
    EXPECT_EQ(Read("Setting", "Left"), "40");
    EXPECT_EQ(Read("Setting", "Top"), "50");
}

TEST_F(WindowTest, MonthButtonsCrossTheYear) {
    Start();
    h.MouseDown(Window().imgBeforeMonth);
    h.Do([&] { EXPECT_FALSE(Window().imgBeforeMonth.GetPicture().IsNull()); });  // pressed look
    h.MouseUp();
    h.Do([&] {
        EXPECT_TRUE(Window().imgBeforeMonth.GetPicture().IsNull());
        EXPECT_EQ(Window().ShownYear, 1999);
        EXPECT_EQ(Window().ShownMonth, 12);
        EXPECT_EQ(Window().lblYear.Caption(), "1999");
        EXPECT_EQ(Window().lblMonth.Caption(), "12");
        // Row 0, column 3 holds 1999/12/01, a Wednesday, so Sunday sits in column 0; the midnight
        // test's 1999/11/01, a Monday, is in column 1 in the same way.
        EXPECT_EQ(Window().Month.DateGrid[0][3], "1999/12/01");
    });
    // Two clicks forward from December 1999 pass January and stop on February 2000; the pointer is
    // back to default once the month is drawn.
    h.Click(Window().imgNextMonth).Click(Window().imgNextMonth);
    h.Do([&] {
        EXPECT_EQ(Window().ShownYear, 2000);
        EXPECT_EQ(Window().ShownMonth, 2);
        EXPECT_EQ(platform::Screen::GetMousePointer(), platform::MousePointer::Default);
    });
    for (int i = 0; i < 10; ++i) h.Click(Window().imgNextMonth);
    h.Do([&] {
        EXPECT_EQ(Window().ShownYear, 2000);
        EXPECT_EQ(Window().ShownMonth, 12);
    });
    // Ten clicks have reached December 2000; this one carries the year to 2001 and the month back
    // to 1.
    h.Click(Window().imgNextMonth);
    h.Do([&] {
        EXPECT_EQ(Window().ShownYear, 2001);
        EXPECT_EQ(Window().ShownMonth, 1);
    });
    EXPECT_EQ(RunAndEnd(), Harness::Result::Ended) << h.Problem();
}

TEST_F(WindowTest, MonthButtonsStopAtTheCalendarsLastYear) {
    Start();
    h.Do([&] {
        // The shown month is set directly to the upper limit, so the next click must leave it
        // unchanged; then 100/1 checks the lower limit with the back button.
        Window().ShownYear = 9999;
        Window().ShownMonth = 12;
    });
    h.Click(Window().imgNextMonth);
    h.Do([&] {
        EXPECT_EQ(Window().ShownYear, 9999);
        EXPECT_EQ(Window().ShownMonth, 12);
        Window().ShownYear = 100;
        Window().ShownMonth = 1;
    });
    h.Click(Window().imgBeforeMonth);
    h.Do([&] { EXPECT_EQ(Window().ShownYear, 100); });
    EXPECT_EQ(RunAndEnd(), Harness::Result::Ended) << h.Problem();
}

class MidnightTest : public CalendarTest {
protected:
    // The clock starts ten seconds before midnight on the year's last day, so the date becomes
    // 2000/01/01 during the test.
    MidnightTest() : CalendarTest(At(1999, 12, 31, 23, 59, 50)) {}
};

TEST_F(MidnightTest, DateChangeWhileAnotherMonthIsShown) {
    platform::WritePrivateProfileString("2000/01/01", "Memo", "初日の出", Ini());
    platform::WritePrivateProfileString("1999/11/03", "Memo", "文化祭", Ini());
    Start();
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    // One month back from December 1999 shows November, so the date changes while a month other
    // than today's is on screen.
    h.Click(Window().imgBeforeMonth);  // November 1999
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    // CellPoint gives the point in picCalender of that date's cell; clicking it shows that day's
    // memo and no holiday.
    const auto [x, y] = CellPoint("1999/11/03");
    h.Click(Window().picCalender, x, y);  // that day's note under its heading
    h.Do([&] {
        EXPECT_EQ(Window().lblMemo.Caption(), "文化祭");
        EXPECT_EQ(Window().lblHolyday.Caption(), "");
        sink.Clear();
    });
    // Advancing 15000 ms from 23:59:50 passes midnight by five seconds.
    h.Advance(15000);  // past midnight
    EXPECT_EQ(RunAndEnd(), Harness::Result::Ended) << h.Problem();
    EXPECT_EQ(Window().ShownYear, 1999);
    EXPECT_EQ(Window().ShownMonth, 11);                     // the month shown stays
    EXPECT_EQ(Window().Month.DateGrid[0][1], "1999/11/01");  // and was drawn again
    EXPECT_EQ(Window().lblMemo.Caption(), "初日の出");        // today's note
    EXPECT_EQ(Window().lblHolyday.Caption(), "元日");        // today's holiday
    // After the date changes, the new day is spoken with the same seven voices as the voice test's
    // New Year with a note.
    EXPECT_EQ(Voices(), (std::vector<int>{846, 847, 859, 902, 904, 929, 905}));
}

}  // namespace
