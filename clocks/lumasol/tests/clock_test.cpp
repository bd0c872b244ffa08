// The bath clock under the headless backend, the virtual clock and the recording sound sink:
// start-up, digits, buttons, always-on-top rule, indicator, and the stage's scenes.

#include <gtest/gtest.h>

#include "testing/program_folder.h"

#include <filesystem>
#include <algorithm>
#include <fstream>

#include "clocks/lumasol/bath.h"
#include "clocks/lumasol/program.h"
#include "clocks/shared/alarm.h"
#include "clocks/shared/clock_display.h"
#include "clocks/shared/clock_state.h"
#include "clocks/shared/clock_window.h"
#include "platform/forms/harness.h"
#include "platform/gfx/raster.h"
#include "platform/sound/sink.h"
#include "platform/sound/wav.h"
#include "platform/store/ini.h"
#include "platform/time/date.h"
#include "platform/time/random.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace lumasol;
using clocks::CurrentHeroine;
using clocks::HeroineEnabled;
using clocks::ScenePlayed;

namespace {

LocalDateTime At(int h, int m, int s, int ms = 0) { return {2026, 12, 14, h, m, s, ms, 2}; }

std::int64_t WallMs(const LocalDateTime& t) {
    return DaysFromCivil(DateOf(t)) * 86400000LL + t.hour * 3600000LL + t.minute * 60000LL + t.second * 1000LL +
           t.millisecond;
}

class BathClockTest : public ::testing::Test, protected testing_support::ProgramFolder {
protected:
    explicit BathClockTest(LocalDateTime start = At(9, 0, 0, 500)) : ProgramFolder("Lumaro.ini"), h(start) {
        SetSoundSink(&sink);
    }
    ~BathClockTest() override {
        program.reset();
        SetSoundSink(nullptr);
        SetPictureSource(nullptr);
        SetRandomSource({});
    }
    void Start() {
        program = std::make_unique<Program>();
        h.Do([] { ASSERT_TRUE(Main()); });
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    }
    void AdvanceTo(const LocalDateTime& t) {
        h.Advance(WallMs(t) - WallMs(h.Clock().Now()));
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const PlayedSound& s : sink.Played()) names.push_back(fs::path(s.name).filename().string());
        return names;
    }

    Harness h;
    RecordingSink sink;
    std::unique_ptr<Program> program;
};

// ---- Start-up

TEST_F(BathClockTest, WindowAndHeroinesAtLoad) {
    Write("Setting", "Event", "9");  // stage empty
    Start();
    auto s = Harness::State(program->clock);
    EXPECT_TRUE(s.visible);
    EXPECT_FALSE(s.inTaskbar);
    EXPECT_EQ(s.width, 230);
    EXPECT_EQ(s.height, 170);
    EXPECT_EQ(s.caption, "ルマソル");
    ASSERT_TRUE(s.region);
    EXPECT_FALSE(s.region->Contains(0, 0));
    EXPECT_TRUE(s.region->Contains(3, 3));
    EXPECT_FALSE(s.region->Contains(229, 169));
    // None enabled: all five become true, in the file too.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(HeroineEnabled[i]);
        EXPECT_EQ(Read("Setting", "Char" + std::to_string(i)), "True");
    }
    // The indicator shows its idle picture from the start.
    EXPECT_FALSE(program->clock.imgAlarmTimer[0].GetPicture().IsNull());
    // The strip runs on unbroken above the time field, with no line along its top edge.
    const Picture shown = Harness::Snapshot(program->clock);
    for (int x : {66, 67, 100, 159}) EXPECT_EQ(shown.GetPixel(x, 11), shown.GetPixel(x, 9)) << x;
}

TEST_F(BathClockTest, OneEnabledHeroineStaysTheOnlyOne) {
    Write("Setting", "Event", "9");
    for (int i = 0; i < 5; ++i) Write("Setting", "Char" + std::to_string(i), i == 3 ? "True" : "False");
    Start();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(HeroineEnabled[i], i == 3);
        EXPECT_EQ(Read("Setting", "Char" + std::to_string(i)), i == 3 ? "True" : "False");
    }
    EXPECT_EQ(CurrentHeroine, 3);
    // The farewell picks her again.
    mdlAnime::PickCharacter(false);
    EXPECT_EQ(CurrentHeroine, 3);
}

TEST_F(BathClockTest, PickCharacterRules) {
    Write("Setting", "Event", "9");
    Write("Setting", "Char0", "True");
    Write("Setting", "Char2", "True");
    for (int run = 0; run < 20; ++run) {
        program.reset();
        Start();
        EXPECT_EQ(CurrentHeroine, 2) << "the first heroine after start is never heroine 0";
    }
    for (int i = 0; i < 30; ++i) {
        const auto before = CurrentHeroine;
        mdlAnime::PickCharacter(false);
        EXPECT_NE(CurrentHeroine, before);
    }
    // A change with reset clears the marks; without heroines nothing happens.
    ScenePlayed = {false, false, true, false, false};
    mdlAnime::PickCharacter(true);
    EXPECT_EQ(ScenePlayed, (std::array<bool, 5>{}));
    HeroineEnabled = {};
    const auto before = CurrentHeroine;
    ScenePlayed[1] = true;
    mdlAnime::PickCharacter(true);
    EXPECT_EQ(CurrentHeroine, before);
    EXPECT_TRUE(ScenePlayed[1]);
}

// ---- Digits: strips in which digit d of each strip is a block of colour (d, 10 d + k, 200),
// the two colon looks black and white.

TEST_F(BathClockTest, DigitsAndColon) {
    Write("Setting", "Event", "9");
    Start();
    frmClock& f = program->clock;
    auto fill = [](PictureBox& strip, int cells, int k) {
        Picture& p = strip.Canvas();
        for (int d = 0; d < cells; ++d)
            for (int y = 0; y < 26; ++y)
                for (int x = 0; x < 20; ++x) p.SetPixel(20 * d + x, y, RGB(d, 10 * d + k, 200));
    };
    fill(f.picHour00, 2, 1);
    fill(f.picHour0, 10, 2);
    fill(f.picMin00, 6, 3);
    fill(f.picMin0, 10, 4);
    f.picKoron[0].Canvas().Fill(kBlack);
    f.picKoron[1].Canvas().Fill(kWhite);
    struct Case { int hour, minute, second; int h1, h2, m1, m2; bool odd; };
    const Case cases[] = {{0, 5, 1, 0, 0, 0, 5, true}, {12, 0, 2, 1, 2, 0, 0, false}, {13, 7, 59, 0, 1, 0, 7, true},
                          {11, 59, 30, 1, 1, 5, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour * 100 + c.minute);
        h.Clock().SetNow(At(c.hour, c.minute, c.second, 0));
        clocks::LastSecondDrawn = -1;
        h.Do([] { clocks::UpdateClock(); });
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        const Picture& field = std::as_const(f.picTimr).Canvas();
        EXPECT_EQ(field.GetPixel(5, 10), RGB(c.h1, 10 * c.h1 + 1, 200));
        EXPECT_EQ(field.GetPixel(25, 10), RGB(c.h2, 10 * c.h2 + 2, 200));
        EXPECT_EQ(field.GetPixel(45, 10), c.odd ? kBlack : kWhite);
        EXPECT_EQ(field.GetPixel(57, 10), RGB(c.m1, 10 * c.m1 + 3, 200));
        EXPECT_EQ(field.GetPixel(91, 25), RGB(c.m2, 10 * c.m2 + 4, 200));
        EXPECT_EQ(f.imgAMPM[0].GetPicture(), f.imgAMPM[c.hour <= 11 ? 1 : 2].GetPicture());
    }
}

// ---- Buttons and always on top

TEST_F(BathClockTest, ExitButtonTakesOnlyItsUpperRightHalf) {
    Write("Setting", "Event", "9");
    Start();
    // (10, 40) of the button is below its diagonal: the press drags the window.
    h.PressAt(program->clock, 179 + 10, 40).DragBy(30, 20).ReleaseDrag();
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Harness::State(program->clock).left, 30);
    EXPECT_EQ(Harness::State(program->clock).top, 20);
    // (40, 10) is on the button: pressed look, and the release ends the program after saving.
    h.PressAt(program->clock, 179 + 40, 10);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(program->clock.picExitButton.GetPicture(), program->clock.picExitButtonBuffer.GetPicture());
    h.MouseUp(kLeftButton, 40, 10);
    EXPECT_EQ(h.Run(), Harness::Result::Ended);
    EXPECT_EQ(Read("Setting", "Left"), "30");
}

TEST_F(BathClockTest, ZOrderWrittenByTheCallsThatDoNotSave) {
    Write("Setting", "Event", "9");
    Write("Setting", "ZOrder", "True");
    Start();
    EXPECT_TRUE(Harness::State(program->clock).topMost);
    EXPECT_EQ(Read("Setting", "ZOrder"), "True");  // load: written back unchanged
    // The indicator takes the clock out of the band without writing; the settings' Cancel puts
    // the stored choice back.
    WritePrivateProfileString("Setting", "ZOrder", std::nullopt, Ini());
    h.Do([this] {
        clocks::SetAlwaysOnTop(program->clock, false, true);
    });
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(Harness::State(program->clock).topMost);
    EXPECT_EQ(Read("Setting", "ZOrder"), "<absent>");
    // The indicator opens the settings; Cancel puts the stored choice back without writing.
    Write("Setting", "ZOrder", "True");
    h.PressAt(program->clock, 25, 23).MouseUp(kLeftButton, 11, 11);
    h.Do([this] { EXPECT_FALSE(Harness::State(program->clock).topMost); });
    h.Click(program->setting.cmdCancel);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(program->setting.IsLoaded());
    EXPECT_TRUE(Harness::State(program->clock).topMost);
    WritePrivateProfileString("Setting", "ZOrder", std::nullopt, Ini());
    h.Click(program->clock.imgAlarmTimer, 0).Click(program->setting.cmdCancel);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(Harness::State(program->clock).topMost);
    EXPECT_EQ(Read("Setting", "ZOrder"), "<absent>");
    // OK writes the dialog's choice.
    h.Click(program->clock.imgAlarmTimer, 0).Click(program->setting.chkTopMost);
    h.Do([this] { program->setting.txtTimer.TextFromUser("5", 1); }).Click(program->setting.cmdOK);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(program->setting.IsLoaded());
    const bool onTop = Harness::State(program->clock).topMost;
    EXPECT_EQ(Read("Setting", "ZOrder"), onTop ? "True" : "False");
    Write("Setting", "ZOrder", "True");
    h.Do([this] {
        clocks::TopMostSetting = true;
        clocks::SetAlwaysOnTop(program->clock, true, false);
    });
    // The popup menu's toggle writes, so it holds for the next start.
    h.MouseDown(program->clock, kRightButton, 100, 50).ChooseMenu(program->menu.mnuTopMost).MouseUp(kRightButton, 100, 50);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(Harness::State(program->clock).topMost);
    EXPECT_EQ(Read("Setting", "ZOrder"), "False");
}

TEST_F(BathClockTest, OnceOnlyAlarmLeavesTheIdleIndicatorAndNoZOrder) {
    Write("Setting", "Event", "9");
    Write("Alerm", "AMPM", "True");
    Write("Alerm", "Hour", "09");
    Write("Alerm", "Minute", "01");
    Write("Alerm", "Enabled", "1");
    Start();
    frmClock& f = program->clock;
    EXPECT_EQ(f.imgAlarmTimer[0].GetPicture(), f.imgAlarmTimer[2].GetPicture());
    AdvanceTo(At(9, 1, 30));
    EXPECT_EQ(Read("Alerm", "Enabled"), "0");
    EXPECT_EQ(f.imgAlarmTimer[0].GetPicture(), f.imgAlarmTimer[3].GetPicture());
    // The character window went on top without writing the bath clock's ZOrder.
    EXPECT_EQ(Read("Setting", "ZOrder"), "False");
}

// The dialog's period list is the bath clock's, index for index, and one ticked heroine is
// enough; with none OK refuses with the bath clock's message and keeps the dialog open. The digit
// check's message carries the bath clock's title.
TEST_F(BathClockTest, SettingDialogPeriodsAndOneHeroine) {
    Write("Setting", "Event", "2");
    Start();
    clocks::frmSetting& d = program->setting;
    h.Click(program->clock.imgAlarmTimer, 0);
    h.Do([&] {
        ASSERT_EQ(d.cmbCharTime.ListCount(), 4);
        EXPECT_EQ(d.cmbCharTime.List(0), "　５分毎");
        EXPECT_EQ(d.cmbCharTime.List(3), "６０分毎");
        EXPECT_EQ(d.cmbCharTime.Text(), "２０分毎");
    });
    for (int i = 0; i < 5; ++i) h.Click(d.chkChar, i);  // all five were ticked: none now
    h.Click(d.cmdOK).AnswerMsgBox(MsgBoxResult::OK);
    h.Do([&] { EXPECT_TRUE(d.IsLoaded()); });
    h.Click(d.chkChar, 4).ChooseItem(d.cmbCharTime, 0);
    h.Do([&] { d.txtTimer.TextFromUser("x", 1); }).AnswerMsgBox(MsgBoxResult::OK);
    h.Do([&] { d.txtTimer.TextFromUser("5", 1); }).Click(d.cmdOK);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    ASSERT_EQ(h.MessageBoxes().size(), 2u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, "登場キャラクターを設定してください。");
    EXPECT_EQ(h.MessageBoxes()[0].title, "ポムリカ");
    EXPECT_EQ(h.MessageBoxes()[1].prompt, "入力できる値は 0 ～ 9 までの半角文字だけです。");
    EXPECT_EQ(h.MessageBoxes()[1].title, "ルマソル");
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(Read("Setting", "Event"), "0");
    EXPECT_EQ(clocks::RepeatIndex, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(HeroineEnabled[i], i == 4);
    EXPECT_EQ(CurrentHeroine, 4);
}

// In a folder that cannot be written the bath clock's own refusal is still its only message and
// keeps the dialog open; an OK that reaches its writes says once that they were not saved,
// closes the dialog, and the clock runs on with what was entered.
TEST_F(BathClockTest, SettingOkInAFolderThatCannotBeWritten) {
    Write("Setting", "Event", "9");
    Start();
    clocks::frmSetting& d = program->setting;
    const std::string file = IniText();
    SetWritable(false);
    h.Click(program->clock.imgAlarmTimer, 0);
    for (int i = 0; i < 5; ++i) h.Click(d.chkChar, i);
    h.Click(d.cmdOK).AnswerMsgBox(MsgBoxResult::OK);
    bool openAfterRefusal = false, openDuringMessage = false;
    h.Do([&] { openAfterRefusal = d.IsLoaded(); });
    h.Click(d.chkChar, 2).ChooseItem(d.cmbCharTime, 1).Click(d.chkTopMost).Click(d.cmdOK);
    h.Do([&] { openDuringMessage = d.IsLoaded(); }).AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    ASSERT_EQ(h.MessageBoxes().size(), 2u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, "登場キャラクターを設定してください。");
    EXPECT_EQ(h.MessageBoxes()[1].prompt, "パス/ファイル アクセス エラーです。75");
    EXPECT_EQ(h.MessageBoxes()[1].title, "ルマソル");
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(openDuringMessage);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(clocks::RepeatIndex, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(HeroineEnabled[i], i == 2);
    EXPECT_EQ(CurrentHeroine, 2);
    EXPECT_TRUE(Harness::State(program->clock).topMost);
    EXPECT_EQ(IniText(), file);

    // The popup menu's toggle, which the bath clock stores (the dialog left the menu's choice
    // unticked, so it puts the clock on top): the clock is in the top band for this run, and
    // says once that the choice was not stored.
    h.MouseDown(program->clock, kRightButton, 100, 50).ChooseMenu(program->menu.mnuTopMost).MouseUp(kRightButton, 100, 50);
    h.AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    ASSERT_EQ(h.MessageBoxes().size(), 3u);
    EXPECT_EQ(h.MessageBoxes()[2].prompt, "パス/ファイル アクセス エラーです。75");
    EXPECT_EQ(h.MessageBoxes()[2].title, "ルマソル");
    EXPECT_TRUE(Harness::State(program->clock).topMost);
    EXPECT_TRUE(program->menu.mnuTopMost.Checked());
    EXPECT_EQ(IniText(), file);
}

TEST_F(BathClockTest, CountdownEndLeavesTheIdleIndicator) {
    Write("Setting", "Event", "9");
    Start();
    frmClock& f = program->clock;
    h.Do([&] {
        clocks::TimerDeadline = clocks::DeadlineAfter(15000);
        f.tmrTimer.SetEnabled(true);
        f.imgAlarmTimer[0].SetPicture(f.imgAlarmTimer[1].GetPicture());
    });
    h.Advance(20000);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(f.tmrTimer.Enabled());
    EXPECT_EQ(f.imgAlarmTimer[0].GetPicture(), f.imgAlarmTimer[3].GetPicture());
    EXPECT_FALSE(f.imgAlarmTimer[0].GetPicture().IsNull());
}

// The settings button clicked while the character window presents the alarm or the countdown:
// the click waits until the firing handler has finished, so the once-only alarm confirmed in the
// dialog it opens stays armed and fires at its time.
TEST_F(BathClockTest, AlarmSetDuringThePresentationStaysArmed) {
    for (const bool countdown : {false, true}) {
        SCOPED_TRACE(countdown ? "countdown" : "alarm");
        h.Clock().SetNow(At(9, 0, 0, 500));
        Write("Setting", "Event", "9");
        Write("Alerm", "AMPM", "True");
        Write("Alerm", "Hour", "09");
        Write("Alerm", "Minute", "01");
        Write("Alerm", "Enabled", countdown ? "0" : "1");
        Voice(191, 600);
        Voice(201, 600);
        program.reset();
        Start();
        frmClock& f = program->clock;
        clocks::frmSetting& d = program->setting;
        if (countdown) {
            // Its window opens ten seconds before the end, at 9:01:00 (its voice is missing).
            h.Do([&] {
                clocks::CharacterWindowMode = 1;
                clocks::TimerDeadline = clocks::DeadlineAfter(69500);
                f.tmrTimer.SetEnabled(true);
            });
        }
        // The window presents from 9:01:00 to about 9:01:03.6; the click comes at 9:01:02.
        const std::int64_t origin = h.Clock().MonotonicMs() - WallMs(h.Clock().Now());
        h.Advance(WallMs(At(9, 1, 0, 500)) - WallMs(h.Clock().Now()));
        h.At(origin + WallMs(At(9, 1, 2))).Click(f.imgAlarmTimer, 0);
        h.Do([&] { d.chkAlerm.SetValue(1); });  // ticked, whatever the file said at the opening
        h.Click(d.OptAP).Click(d.optEve, 0);
        h.Do([&] { d.txtHour.TextFromUser("10", 2); });
        h.Do([&] { d.TxtMinute.TextFromUser("00", 2); });
        h.Click(d.cmdOK);
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        ASSERT_EQ(Names(), (std::vector<std::string>{countdown ? "0201.wav" : "0191.wav"}));
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_EQ(clocks::AlarmArmed, "1");
        EXPECT_EQ(Read("Alerm", "Enabled"), "1");
        EXPECT_EQ(Read("Alerm", "Hour"), "10");
        EXPECT_TRUE(f.tmrAlerm.Enabled());
        EXPECT_EQ(f.imgAlarmTimer[0].GetPicture(), f.imgAlarmTimer[2].GetPicture());
        AdvanceTo(At(10, 0, 1));
        EXPECT_EQ(Names().size(), 2u);
        EXPECT_EQ(Read("Alerm", "Enabled"), "0");
        sink.Clear();
    }
}

// ---- Stage

TEST(BathStageRules, SceneOfMinute) {
    const int five[] = {0, 1, 2, 3, 4};
    const int ten[] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 4};
    for (int m = 0; m < 60; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(mdlAnime::SceneOfMinute(0, m), five[m % 5]);
        EXPECT_EQ(mdlAnime::SceneOfMinute(1, m), ten[m % 10]);
        const int r = m % 20;
        EXPECT_EQ(mdlAnime::SceneOfMinute(2, m), r <= 4 ? 0 : r <= 9 ? 1 : r <= 14 ? 2 : r <= 18 ? 3 : 4);
        EXPECT_EQ(mdlAnime::SceneOfMinute(3, m), m <= 14 ? 0 : m <= 29 ? 1 : m <= 49 ? 2 : m <= 58 ? 3 : 4);
        EXPECT_EQ(mdlAnime::SceneOfMinute(4, m), -1);
        EXPECT_EQ(mdlAnime::SceneOfMinute(-1, m), -1);
    }
}

// Passes everything to the harness's virtual clock and keeps every Sleep with its start.
class SleepRecorder final : public Clock {
public:
    explicit SleepRecorder(VirtualClock& v) : v_(v) { SetCurrentClock(this); }
    ~SleepRecorder() override { SetCurrentClock(&v_); }
    std::int64_t MonotonicMs() const override { return v_.MonotonicMs(); }
    std::uint32_t TickCount() const override { return v_.TickCount(); }
    LocalDateTime Now() const override { return v_.Now(); }
    void Sleep(std::int64_t ms) override {
        sleeps.push_back({v_.MonotonicMs(), ms});
        v_.Sleep(ms);
    }
    struct Pause { std::int64_t at, ms; };
    std::vector<Pause> sleeps;

private:
    VirtualClock& v_;
};

class BathPeriodTest : public BathClockTest {
protected:
    BathPeriodTest() : BathClockTest(At(8, 59, 58, 0)) {
        for (int n = 202; n <= 226; ++n) Voice(n, 700);
    }
    // The first sleep that starts at or after t.
    SleepRecorder::Pause FirstSleepFrom(std::int64_t t) const {
        for (const auto& p : recorder.sleeps)
            if (p.at >= t) return p;
        return {-1, -1};
    }
    SleepRecorder recorder{h.Clock()};
};

// A whole 60-minute period from 9:00: arrival, the three places with their voices started
// asynchronously once, the farewell spoken to its end, then the next heroine.
TEST_F(BathPeriodTest, SixtyMinutePeriod) {
    Write("Setting", "Event", "3");
    Write("Setting", "Char1", "True");
    Write("Setting", "Char4", "True");
    Start();
    const std::int16_t first = CurrentHeroine;
    ASSERT_TRUE(first == 1 || first == 4);
    auto slot = [&](int k, int c) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.wav", 202 + 5 * c + k);
        return std::string(name);
    };
    // 8:59 is scene 4 of the period before: the farewell of the first heroine at start.
    AdvanceTo(At(9, 0, 1));
    const std::int16_t second = CurrentHeroine;
    EXPECT_NE(second, first);
    ASSERT_GE(Names().size(), 2u);
    EXPECT_EQ(Names()[0], slot(4, first));
    EXPECT_EQ(Names()[1], slot(0, second));
    EXPECT_TRUE(ScenePlayed[0]);
    // The farewell's voice is waited for: the second's pause starts when it has ended; the
    // arrival's voice comes after the 18 steps of 50 ms, not waited for.
    const auto farewell = sink.Played()[0];
    EXPECT_EQ(FirstSleepFrom(farewell.startMs).ms, 700);  // the simple sound call waits on the clock
    EXPECT_EQ(FirstSleepFrom(farewell.startMs + 1).at, farewell.startMs + 700);
    EXPECT_EQ(FirstSleepFrom(farewell.startMs + 1).ms, 1000);
    int steps = 0;
    for (const auto& p : recorder.sleeps) steps += p.ms == 50;
    EXPECT_EQ(steps, 21 + 18);
    sink.Clear();

    AdvanceTo(At(9, 15, 0, 500));
    EXPECT_TRUE(ScenePlayed[1]);
    // One run of scene 1 shows pose 1 for a second, then the next run pose 2, and so on.
    const int pose = mdlAnime::BathPose;
    EXPECT_TRUE(pose == 1 || pose == 2);
    AdvanceTo(At(9, 15, 1, 600));
    EXPECT_EQ(mdlAnime::BathPose, 3 - pose);
    AdvanceTo(At(9, 15, 30));
    AdvanceTo(At(9, 30, 30));
    AdvanceTo(At(9, 50, 30));
    // Each place's voice starts once, without waiting.
    const auto played = sink.Played();
    ASSERT_EQ(played.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(fs::path(played[k - 1].name).filename(), slot(k, second));
        // Started without waiting: the scene's one-second wait begins at once.
        EXPECT_EQ(FirstSleepFrom(played[k - 1].startMs).at, played[k - 1].startMs);
        EXPECT_EQ(FirstSleepFrom(played[k - 1].startMs).ms, 100);
    }
    EXPECT_TRUE(mdlAnime::BathPose == 3 || mdlAnime::BathPose == 4);
    // The heroine stands at 117: her frame's pixels changed there, the place of scene 2 was
    // cleared (the bath again).
    const Picture& stage = std::as_const(program->clock.picAnimeStage).Canvas();
    const Picture& bath = std::as_const(program->images.picScreenBuffer).Canvas();
    int changedAt117 = 0, changedAt76 = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 30; ++x) {
            changedAt117 += stage.GetPixel(117 + 15 + x, y) != bath.GetPixel(117 + 15 + x, y);
            changedAt76 += stage.GetPixel(76 + 5 + x, y) != bath.GetPixel(76 + 5 + x, y);
        }
    EXPECT_GT(changedAt117, 50);
    EXPECT_EQ(changedAt76, 0);
    sink.Clear();

    AdvanceTo(At(9, 59, 30));
    EXPECT_TRUE(ScenePlayed[4]);
    ASSERT_EQ(sink.Played().size(), 1u);
    EXPECT_EQ(fs::path(sink.Played()[0].name).filename(), slot(4, second));
    EXPECT_NE(CurrentHeroine, second);
}

// The scene of the current minute at start plays without an arrival; scene 2 first shows
// frame 0, then the pose switches to 1.
TEST_F(BathClockTest, SceneTwoAsTheFirstScene) {
    for (int n = 202; n <= 226; ++n) Voice(n, 700);
    Write("Setting", "Event", "0");
    h.Clock().SetNow(At(9, 2, 10));
    Start();
    AdvanceTo(At(9, 2, 10, 500));
    EXPECT_TRUE(ScenePlayed[2]);
    ASSERT_EQ(sink.Played().size(), 1u);
    char name[16];
    std::snprintf(name, sizeof name, "%04d.wav", 202 + 5 * CurrentHeroine + 2);
    EXPECT_EQ(fs::path(sink.Played()[0].name).filename(), name);
    EXPECT_EQ(mdlAnime::BathPose, 1);
    AdvanceTo(At(9, 2, 12));
    EXPECT_EQ(sink.Played().size(), 1u);
}

// The alarm's tick runs inside a scene's one-second wait; the clock's own tick meanwhile is dropped.
TEST_F(BathClockTest, AlarmTickInsideASceneWait) {
    for (int n = 202; n <= 226; ++n) Voice(n, 700);
    Write("Setting", "Event", "3");
    Write("Alerm", "AMPM", "True");
    Write("Alerm", "Hour", "09");
    Write("Alerm", "Minute", "16");
    Write("Alerm", "Enabled", "1");
    h.Clock().SetNow(At(9, 15, 58));
    Start();
    AdvanceTo(At(9, 16, 5));
    EXPECT_EQ(Read("Alerm", "Enabled"), "0");
    EXPECT_TRUE(ScenePlayed[1]);
    // Scene 1's voice once, then the alarm's.
    const auto names = Names();
    ASSERT_GE(names.size(), 1u);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n >= "0202.wav" && n <= "0226.wav"; }), 1);
}

}  // namespace
