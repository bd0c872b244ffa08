// The dress-up clock under the headless backend and the virtual clock.

#include <gtest/gtest.h>

#include "testing/program_folder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "clocks/shared/clock_state.h"
#include "clocks/tessavel/anime.h"
#include "clocks/tessavel/clock_display.h"
#include "clocks/tessavel/program.h"
#include "platform/forms/harness.h"
#include "platform/store/ini.h"
#include "platform/time/random.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace tessavel;

namespace {

// 2026-12-14 (a Monday) at the given time.
LocalDateTime At(int h, int m, int s, int ms = 0) { return {2026, 12, 14, h, m, s, ms, 2}; }

// Each test gets a program folder set up for Tessaro.ini and a harness whose virtual clock starts
// at 9:00:00.5 on the day above.
class ClockTest : public ::testing::Test, protected testing_support::ProgramFolder {
protected:
    ClockTest() : ProgramFolder("Tessaro.ini"), h(At(9, 0, 0, 500)) {}
    // Undoes the global settings that a test or a Program changes: the previous-instance flag and
    // the picture source installed by UseClockPictures.
    ~ClockTest() override {
        App::SetPrevInstance(false);
        SetPictureSource(nullptr);
    }

    // Reads the settings file as raw bytes, so a test can show that it was not rewritten.
    std::string FileBytes() {
        std::ifstream in(Ini(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Main runs inside the harness's event loop. Run must finish rather than end the program, or
    // the start fails.
    void Start(Program& p) {
        h.Do([] { ASSERT_TRUE(Main()); });
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        (void)p;
    }

    Harness h;
};

// With no settings file, every heroine is enabled and the period is index 3, the 60-minute one. No
// alarm and no countdown run, and the window opens at 0, 0.
TEST_F(ClockTest, FirstStartWithoutSettingsFile) {
    Program p;
    Start(p);
    auto s = Harness::State(p.clock);
    EXPECT_TRUE(s.visible);
    EXPECT_FALSE(s.inTaskbar);
    EXPECT_FALSE(s.topMost);
    EXPECT_EQ((std::array{s.left, s.top, s.width, s.height}), (std::array{0, 0, 196, 210}));
    EXPECT_EQ(s.caption, "テッサベル");
    for (int i = 0; i < 5; ++i) {
        // Load writes the defaults back, so Char0 to Char4 read "True".
        EXPECT_EQ(Read("Setting", "Char" + std::to_string(i)), "True");
        EXPECT_TRUE(HeroineEnabled[i]);
    }
    EXPECT_EQ(RepeatIndex, 3);
    EXPECT_TRUE(p.clock.imgAlarmTimer[0].GetPicture().IsNull());  // no indicator
    EXPECT_FALSE(p.clock.tmrAlerm.Enabled());
    EXPECT_FALSE(p.clock.tmrTimer.Enabled());
    EXPECT_TRUE(p.clock.tmrClock.Enabled());
    // PickCharacter moved the first random heroine to PreviousHeroine and chose a different
    // enabled one.
    EXPECT_NE(CurrentHeroine, PreviousHeroine);
    // Left is written only when the window closes.
    EXPECT_EQ(Read("Setting", "Left"), "<absent>");  // nothing else is written at start
}

TEST_F(ClockTest, SettingsReadAtLoad) {
    struct Case {
        const char* name;
        std::vector<std::array<const char*, 3>> file;
        bool armed;
        int repeat;
        std::array<bool, 5> enabled;
        bool topMost;
    };
    // A single enabled heroine is too few, so all five fall back to enabled. "1" and "TRUE" count
    // as true, but "yes" does not, and the unset Char2 and Char4 read false. Only an Enabled of
    // exactly "1" arms the alarm, whose indicator then shows picture 2; "01" does not arm it.
    // Event 1 selects the 12-minute period, and a non-numeric Event falls back to 3.
    const Case cases[] = {
        {"one heroine only", {{"Setting", "Char2", "True"}}, false, 3, {true, true, true, true, true}, false},
        {"two heroines", {{"Setting", "Char1", "1"}, {"Setting", "Char3", "TRUE"}, {"Setting", "Char0", "yes"}},
         false, 3, {false, true, false, true, false}, false},
        {"armed alarm", {{"Alerm", "Enabled", "1"}, {"Alerm", "Hour", "07"}}, true, 3, {true, true, true, true, true}, false},
        {"alarm not exactly 1", {{"Alerm", "Enabled", "01"}}, false, 3, {true, true, true, true, true}, false},
        {"period and top", {{"Setting", "Event", "1"}, {"Setting", "ZOrder", "true"}}, false, 1,
         {true, true, true, true, true}, true},
        {"non-numeric period", {{"Setting", "Event", "abc"}}, false, 3, {true, true, true, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh file and a fresh Program and unloads the window before the
        // next case.
        fs::remove(Ini());
        for (const auto& [section, key, value] : c.file) Write(section, key, value);
        Program p;
        Start(p);
        EXPECT_EQ(p.clock.tmrAlerm.Enabled(), c.armed);
        EXPECT_EQ(!p.clock.imgAlarmTimer[0].GetPicture().IsNull(), c.armed);
        if (c.armed) {
            EXPECT_EQ(p.clock.imgAlarmTimer[0].GetPicture(), p.clock.imgAlarmTimer[2].GetPicture());
        }
        EXPECT_EQ(RepeatIndex, c.repeat);
        EXPECT_EQ(HeroineEnabled, c.enabled);
        EXPECT_EQ(Harness::State(p.clock).topMost, c.topMost);
        EXPECT_TRUE(HeroineEnabled[CurrentHeroine]);
        h.Do([&] { p.clock.Unload(); });
        h.Run();
    }
}

// When another instance runs, Main returns false before the clock loads. It shows no message and
// leaves the file as it was, byte for byte, although a load would have rewritten Char1.
TEST_F(ClockTest, SecondInstanceEndsSilentlyAndLeavesTheFileAlone) {
    Write("Setting", "Char1", "True");  // would be rewritten by a load
    Write("Setting", "Left", "33");
    std::string before = FileBytes();
    App::SetPrevInstance(true);
    Program p;
    bool started = true;
    h.Do([&] { started = Main(); });
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_FALSE(started);
    EXPECT_FALSE(p.clock.IsLoaded());
    EXPECT_TRUE(h.MessageBoxes().empty());
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(ClockTest, MoveExitRestartKeepsThePlace) {
    {
        Program p;
        Start(p);
        // A drag from 100, 55 by 120, 45 moves the window from 0, 0 to 120, 45.
        h.MouseDown(p.clock, kLeftButton, 100, 55).DragBy(120, 45).ReleaseDrag();
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        EXPECT_EQ(Harness::State(p.clock).left, 120);
        EXPECT_EQ(Harness::State(p.clock).top, 45);
        h.MouseDown(p.clock.imgExit, 0).MouseUp();
        // Releasing the exit button ends the program, and the button still shows its pressed look.
        EXPECT_EQ(h.Run(), Harness::Result::Ended);
        EXPECT_EQ(p.clock.imgExit[0].GetPicture(), p.clock.imgExit[1].GetPicture());  // the pressed look
    }
    // The place saved on close is the one the next Program restores.
    EXPECT_EQ(Read("Setting", "Left"), "120");
    EXPECT_EQ(Read("Setting", "Top"), "45");
    Program again;
    Start(again);
    EXPECT_EQ(Harness::State(again.clock).left, 120);
    EXPECT_EQ(Harness::State(again.clock).top, 45);
}

TEST_F(ClockTest, RestoreTable) {
    struct Case { const char* left; const char* top; int x, y; };
    // Each pair is a stored Left and Top and the place it gives. A negative value is kept, and an
    // empty Left reads 0 while its Top is kept. Either value that cannot be read, whether text or
    // too large, gives 0, 0: Left 300 is lost with Top "abc". 12.5 and 13.5 round to even, giving
    // 12 and 14. Spaces around a number are ignored.
    const Case cases[] = {
        {"-50", "20", -50, 20}, {"300", "abc", 0, 0}, {"x", "40", 0, 0}, {"", "40", 0, 40},
        {"12.5", "13.5", 12, 14}, {"99999999999", "5", 0, 0}, {" 7 ", "8", 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + "," + c.top);
        Write("Setting", "Left", c.left);
        Write("Setting", "Top", c.top);
        Program p;
        Start(p);
        EXPECT_EQ(Harness::State(p.clock).left, c.x);
        EXPECT_EQ(Harness::State(p.clock).top, c.y);
        h.Do([&] { p.clock.Unload(); });
        h.Run();
    }
}

TEST_F(ClockTest, MouseTable) {
    Write("Setting", "Event", "9");  // no scene: a scene holds the tick for seconds
    Program p;
    Start(p);
    // A left press on the stage does not drag; a right press there or on the background opens
    // the popup menu, and raises no Click.
    h.MouseDown(p.clock.picAnimeStage, kLeftButton, 50, 50).MouseUp(kLeftButton, 50, 50);
    // DismissMenu closes each popup without a choice. The left press on the stage opened none, so
    // two popups are recorded and the window stays at 0.
    h.MouseDown(p.clock.picAnimeStage, kRightButton, 50, 50).DismissMenu().MouseUp(kRightButton, 50, 50);
    h.MouseDown(p.clock, kRightButton, 100, 55).DismissMenu().MouseUp(kRightButton, 100, 55);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Harness::State(p.clock).left, 0);
    ASSERT_EQ(h.Popups().size(), 2u);
    EXPECT_EQ(h.Popups()[0].items, (std::vector<std::string>{"時報(&T)", "常に手前に表示(&U)", "-", "終了(&E)"}));

    // The settings button shows its pressed look while pressed and none after.
    h.MouseDown(p.clock.imgTimerAlarmButton, 0);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(p.clock.imgTimerAlarmButton[0].GetPicture(), p.clock.imgTimerAlarmButton[1].GetPicture());
    h.MouseUp().CloseBox(p.setting);  // the release opens the settings dialog
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_TRUE(p.clock.imgTimerAlarmButton[0].GetPicture().IsNull());

    // Timers keep ticking while the window is dragged. (The click on the stage above spoke the
    // time, which took its clips' length: the wall clock starts again at 9:00:00.5.)
    h.Clock().SetNow(At(9, 0, 0, 500));
    // The drag lasts 3000 ms of virtual time and the clock timer keeps ticking. From 9:00:00.5 the
    // digits reach second 3, and the two 5-pixel moves put the window at left 10.
    h.MouseDown(p.clock, kLeftButton, 100, 55).DragBy(5, 5).Advance(3000).DragBy(5, 5).ReleaseDrag();
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Harness::State(p.clock).left, 10);
    EXPECT_EQ(LastSecondDrawn, 3);
}

// Digit strips in which digit d is a block of colour (d, 10 d, 200): a probe tells which digit
// was copied where.
Color DigitColour(int d) { return RGB(d, 10 * d, 200); }

// Fills each digit's cell with its own colour: x 21 d to 21 d + 20 in the large strip and x 12 d
// to 12 d + 11 in the small one. Digit 7, for example, fills x 147 to 167 of the large strip.
void InstallProbeStrips(frmClock& f) {
    Picture big(210, 32), small(120, 18);
    for (int d = 0; d < 10; ++d) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 21; ++x) big.SetPixel(21 * d + x, y, DigitColour(d));
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 12; ++x) small.SetPixel(12 * d + x, y, DigitColour(d));
    }
    f.picNumberBig.SetPicture(big);
    f.picNumberMin.SetPicture(small);
}

TEST_F(ClockTest, DigitsTable) {
    Write("Setting", "Event", "9");  // no scene: a scene holds the tick for seconds
    Program p;
    Start(p);
    InstallProbeStrips(p.clock);
    struct Case { int hour, minute, second; const char* digits; bool pm; };
    // Hours show on a 12-hour dial: 0 shows 00, 12 shows 12 with PM, 13 shows 01 and 23 shows 11.
    // Each digits string holds two digits each for hours, minutes and seconds.
    const Case cases[] = {
        {0, 5, 9, "000509", false},  {11, 59, 59, "115959", false}, {12, 0, 0, "120000", true},
        {13, 7, 45, "010745", true}, {23, 59, 59, "115959", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        h.Clock().SetNow(At(c.hour, c.minute, c.second, 50));
        h.Advance(100);
        ASSERT_EQ(h.Run(), Harness::Result::Finished);
        const Picture& big = p.clock.picTimeBig.Canvas();
        const Picture& small = p.clock.picTimeMin.Canvas();
        // The left edges of the four large cells as DrawTimeDigits places them. Each cell is
        // probed at its top-left pixel and at its bottom-right pixel, x + 20 and y 31.
        const int bigX[] = {1, 22, 49, 70};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(big.GetPixel(bigX[i], 0), DigitColour(c.digits[i] - '0')) << "big digit " << i;
            EXPECT_EQ(big.GetPixel(bigX[i] + 20, 31), DigitColour(c.digits[i] - '0')) << "big digit " << i;
        }
        EXPECT_EQ(small.GetPixel(8, 0), DigitColour(c.digits[4] - '0'));
        EXPECT_EQ(small.GetPixel(31, 17), DigitColour(c.digits[5] - '0'));
        // x 45 lies in the 43 to 49 gap that no large cell covers. x 3 lies left of the first
        // small cell, which starts at 8.
        EXPECT_NE(big.GetPixel(45, 10), DigitColour(0)) << "the colon stays";
        EXPECT_NE(small.GetPixel(3, 9), DigitColour(0)) << "the colon stays";
        EXPECT_EQ(p.clock.imgAMPM[0].GetPicture(), p.clock.imgAMPM[c.pm ? 2 : 1].GetPicture());
    }

    // Within the same second nothing is drawn again.
    p.clock.picTimeBig.Canvas().SetPixel(1, 0, kWhite);
    h.Advance(800);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(p.clock.picTimeBig.Canvas().GetPixel(1, 0), kWhite);
    h.Advance(200);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(p.clock.picTimeBig.Canvas().GetPixel(1, 0), DigitColour(0));  // 00:00:00 of the next day
}

// Program sets LastSecondDrawn to 0, so a start in second 0 counts as already drawn. The design
// stays at 9:30:00.900 and is first replaced at 9:30:01.100.
TEST_F(ClockTest, StartInSecondZeroWaitsForTheNextSecond) {
    h.Clock().SetNow(At(9, 30, 0, 0));
    Program p;
    Start(p);
    Picture design = p.clock.picTimeBig.GetPicture();
    h.Advance(900);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(p.clock.picTimeBig.Canvas(), design);
    h.Advance(200);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_NE(p.clock.picTimeBig.Canvas(), design);
}

// CheckDigitsOnly returns a string of ASCII digits unchanged, and an empty string counts.
// Full-width digits, letters, a leading space or a minus sign give an empty result and one message
// box, which the harness answers with OK.
TEST_F(ClockTest, CheckDigitsOnlyTable) {
    Program p;
    struct Case { const char* text; const char* result; int messages; };
    const Case cases[] = {
        {"", "", 0}, {"07", "07", 0}, {"０７", "", 1}, {"1a2", "", 1}, {" 7", "", 1}, {"-1", "", 1}, {"999", "999", 0},
    };
    std::size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string result = "<unset>";
        h.Do([&] { result = CheckDigitsOnly(c.text); });
        if (c.messages) h.AnswerMsgBox(MsgBoxResult::OK);
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(h.MessageBoxes().size() - before, std::size_t(c.messages));
        before = h.MessageBoxes().size();
    }
    ASSERT_FALSE(h.MessageBoxes().empty());
    EXPECT_EQ(h.MessageBoxes()[0].prompt, "入力できる値は 0 ～ 9 までの半角文字だけです。");
    EXPECT_EQ(h.MessageBoxes()[0].title, "テッサベル");
    EXPECT_EQ(h.MessageBoxes()[0].style, kExclamation);
}

// Only a few pixels at the top-left corner fall outside the outline, such as 0, 0 and 2, 1 and 1,
// 2. The pixels 0, 8 and 8, 0 are inside, as are the other three corners, and the bounds are
// exactly 196 x 210.
TEST_F(ClockTest, OutlineCutsOnlyTheTopLeftCorner) {
    Program p;
    Start(p);
    auto region = Harness::State(p.clock).region;
    ASSERT_TRUE(region);
    struct Probe { int x, y; bool inside; };
    const Probe probes[] = {
        {0, 0, false}, {2, 1, false}, {1, 2, false}, {0, 8, true}, {8, 0, true}, {195, 0, true},
        {0, 209, true}, {195, 209, true}, {100, 100, true}, {196, 100, false}, {100, 210, false},
    };
    for (const Probe& pr : probes) EXPECT_EQ(region->Contains(pr.x, pr.y), pr.inside) << pr.x << "," << pr.y;
    EXPECT_EQ(region->Bounds(), (Region::Rect{0, 0, 196, 210}));

    // The timer dial's region is set by ShapeTimerDial at load: 108, 104 is inside it and the
    // corner 5, 5 is not.
    auto dial = p.clock.picTimer.GetRegion();
    ASSERT_TRUE(dial);
    EXPECT_TRUE(dial->Contains(108, 104));
    EXPECT_FALSE(dial->Contains(5, 5));
    EXPECT_EQ(p.clock.picTimer.Left(), 339);  // the popup target keeps its place outside
    EXPECT_EQ(p.clock.picTimer.Top(), 529);
}

TEST_F(ClockTest, PopupMenuCommands) {
    Write("Setting", "ZOrder", "True");
    Program p;
    Start(p);
    EXPECT_TRUE(Harness::State(p.clock).topMost);
    // The check mark shows the choice read at start; choosing the item clears it and takes the
    // window out of the topmost band without writing the file.
    h.MouseDown(p.clock, kRightButton, 100, 55).ChooseMenu(p.menu.mnuTopMost).MouseUp(kRightButton, 100, 55);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    ASSERT_EQ(h.Popups().size(), 1u);
    EXPECT_EQ(h.Popups()[0].items[1], "[x]常に手前に表示(&U)");
    EXPECT_FALSE(Harness::State(p.clock).topMost);
    EXPECT_FALSE(TopMostSetting);
    EXPECT_FALSE(p.menu.mnuTopMost.Checked());
    EXPECT_EQ(Read("Setting", "ZOrder"), "True");
    EXPECT_FALSE(Harness::State(p.menu).visible);

    // The time signal speaks and returns; the menu form stays loaded.
    h.MouseDown(p.clock, kRightButton, 100, 55).ChooseMenu(p.menu.mnuVoiceTime).MouseUp(kRightButton, 100, 55);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(p.menu.IsLoaded());

    // Quit saves the position and ends.
    h.MouseDown(p.clock, kLeftButton, 100, 55).DragBy(7, 9).ReleaseDrag();
    h.MouseDown(p.clock, kRightButton, 100, 55).ChooseMenu(p.menu.mnuQuit);
    EXPECT_EQ(h.Run(), Harness::Result::Ended);
    EXPECT_EQ(Read("Setting", "Left"), "7");
    EXPECT_EQ(Read("Setting", "Top"), "9");
}

// A scripted random source makes every draw known in advance. PreviousHeroine must take the old
// CurrentHeroine before the new heroine is drawn.
TEST_F(ClockTest, PickCharacterTakesAnEnabledHeroineOtherThanThePrevious) {
    ResetClockState();
    HeroineEnabled = {true, false, true, false, false};
    CurrentHeroine = 0;
    std::vector<double> script{0.1, 0.2, 0.9};  // 0 (the previous one: drawn again), 0, then 2
    std::size_t i = 0;
    SetRandomSource([&] { return script[i++ % script.size()]; });
    PickCharacter(false);
    EXPECT_EQ(PreviousHeroine, 0);
    EXPECT_EQ(CurrentHeroine, 2);
    // With one heroine enabled she is taken, even when she was the previous one.
    HeroineEnabled = {false, false, false, true, false};
    CurrentHeroine = 3;
    // All five marks are set, and the reset must clear every one.
    ScenePlayed = {true, true, true, true, true};
    PickCharacter(true);
    EXPECT_EQ(CurrentHeroine, 3);
    EXPECT_EQ(ScenePlayed, (std::array<bool, 5>{}));
    // An empty source is set so that later tests do not draw from this script.
    SetRandomSource({});
}

}  // namespace
