// The dress-up clock's stage, spoken time, alarm, countdown and character window, under the
// headless backend, the virtual clock and the recording sound sink.

#include <gtest/gtest.h>

#include "testing/program_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "clocks/shared/alarm.h"
#include "clocks/shared/clock_state.h"
#include "clocks/shared/clock_voice.h"
#include "clocks/tessavel/anime.h"
#include "clocks/tessavel/clock_display.h"
#include "clocks/tessavel/program.h"
#include "platform/forms/harness.h"
#include "platform/gfx/raster.h"
#include "platform/sound/mci.h"
#include "platform/sound/sink.h"
#include "platform/sound/wav.h"
#include "platform/store/ini.h"
#include "platform/time/date.h"
#include "platform/time/random.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace tessavel;
using mdlAnime::DrawStep;
using mdlAnime::SceneFrame;

namespace {

LocalDateTime At(int h, int m, int s, int ms = 0, int day = 14) { return {2026, 12, day, h, m, s, ms, 2}; }

std::int64_t WallMs(const LocalDateTime& t) {
    return DaysFromCivil(DateOf(t)) * 86400000LL + t.hour * 3600000LL + t.minute * 60000LL + t.second * 1000LL +
           t.millisecond;
}

// Passes everything to the harness's virtual clock and keeps the length of every Sleep.
class SleepRecorder final : public Clock {
public:
    explicit SleepRecorder(VirtualClock& v) : v_(v) { SetCurrentClock(this); }
    ~SleepRecorder() override { SetCurrentClock(&v_); }
    std::int64_t MonotonicMs() const override { return v_.MonotonicMs(); }
    std::uint32_t TickCount() const override { return v_.TickCount(); }
    LocalDateTime Now() const override { return v_.Now(); }
    void Sleep(std::int64_t ms) override {
        sleeps.push_back(ms);
        v_.Sleep(ms);
    }
    std::vector<std::int64_t> sleeps;

private:
    VirtualClock& v_;
};

class StageTest : public ::testing::Test, protected testing_support::ProgramFolder {
protected:
    explicit StageTest(LocalDateTime start = At(9, 0, 0, 500)) : ProgramFolder("Tessaro.ini"), h(start) {
        SetSoundSink(&sink);
    }
    ~StageTest() override {
        MciCloseAll();
        SetSoundSink(nullptr);
        SetPictureSource(nullptr);
        SetRandomSource({});
    }

    // A fresh program (the one before goes), started.
    void Start() {
        program.reset();
        program = std::make_unique<Program>();
        h.Do([] { ASSERT_TRUE(Main()); });
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    }
    // Lets time pass until the wall clock shows t.
    void AdvanceTo(const LocalDateTime& t) {
        h.Advance(WallMs(t) - WallMs(h.Clock().Now()));
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    }
    std::vector<std::string> NamesOn(std::string_view channel) const {
        std::vector<std::string> names;
        for (const PlayedSound& s : sink.PlayedOn(channel)) names.push_back(fs::path(s.name).filename().string());
        return names;
    }
    static int PlayedScene() {
        int scene = -1;
        for (int i = 0; i < 5; ++i)
            if (ScenePlayed[i]) scene = scene == -1 ? i : -2;
        return scene;
    }

    Harness h;
    RecordingSink sink;
    std::unique_ptr<Program> program;
};

// ---- Scheduler and scenes

TEST(StageRules, SceneOfMinuteAndOutfits) {
    struct Case { int repeat, minute, scene; };
    const Case cases[] = {
        {0, 0, 0}, {0, 6, 2}, {0, 7, 3}, {0, 59, 3}, {1, 2, 0}, {1, 3, 1}, {1, 11, 3}, {1, 12, 0}, {1, 59, 3},
        {2, 4, 0},  {2, 5, 1}, {2, 19, 3}, {2, 20, 0}, {2, 55, 3}, {3, 0, 0}, {3, 14, 0}, {3, 15, 1}, {3, 37, 2},
        {3, 45, 3}, {3, 59, 3}, {4, 10, -1}, {-1, 10, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(mdlAnime::SceneOfMinute(c.repeat, c.minute), c.scene) << c.repeat << "/" << c.minute;

    struct Band { int hour, arrival, changed; };
    const Band bands[] = {{0, 6, 0}, {7, 6, 0}, {8, 0, 3}, {15, 0, 3}, {16, 3, 6}, {23, 3, 6}};
    for (const Band& b : bands) {
        EXPECT_EQ(mdlAnime::OutfitsOfHour(b.hour).arrival, b.arrival) << b.hour;
        EXPECT_EQ(mdlAnime::OutfitsOfHour(b.hour).changed, b.changed) << b.hour;
    }
    // At 15:45 she goes behind the doors in outfit 0; at 16:00 she comes out in outfit 6.
    auto hidden = mdlAnime::SceneFrames(3, 1, 0, mdlAnime::OutfitsOfHour(15));
    EXPECT_EQ(hidden.back().steps[0].frame, 0 + 2);
    auto shown = mdlAnime::SceneFrames(0, 1, 0, mdlAnime::OutfitsOfHour(16));
    EXPECT_EQ(shown.front().steps[0].frame, 6 + 1);
    EXPECT_EQ(shown.back().steps[2].frame, 6);
}

TEST(StageRules, FramesOfEachScene) {
    const mdlAnime::Outfits o{0, 3};
    struct Case { int scene; std::size_t frames; int pauses500; int lastPause; };
    // Scene 0: 41 frames with 50 ms and the one before the spoken time.
    const Case cases[] = {{0, 42, 0, 50}, {1, 13, 0, 50}, {2, 14, 0, 0}, {3, 41, 2, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        auto frames = mdlAnime::SceneFrames(c.scene, 2, 4, o);
        ASSERT_EQ(frames.size(), c.frames);
        int before = 0, speaks = 0;
        for (const SceneFrame& f : frames) {
            before += f.pauseBefore == 500;
            speaks += f.speakTime;
        }
        EXPECT_EQ(before, c.pauses500);
        EXPECT_EQ(speaks, c.scene == 0 ? 1 : 0);
        EXPECT_EQ(frames.back().pauseAfter, c.lastPause);
    }
    // Scene 0 speaks after its 12th frame, the door then standing wide open.
    auto s0 = mdlAnime::SceneFrames(0, 2, 4, o);
    EXPECT_TRUE(s0[11].speakTime);
    EXPECT_EQ(s0[11].pauseAfter, 500);
    EXPECT_EQ(s0[11].speakPause, 500);
    EXPECT_EQ(s0[11].steps[1].x, 127);
    // Behind the doors in steps 1 to 3 (drawn first), in front of them from step 4 on.
    EXPECT_EQ(s0[0].steps[0].kind, DrawStep::Sprite);
    EXPECT_EQ(s0[17].steps[0].kind, DrawStep::Sprite);
    EXPECT_EQ(s0[18].steps[2].kind, DrawStep::Sprite);
    EXPECT_EQ(s0[18].steps[0].x, 120);
    EXPECT_EQ(s0.back().steps[2].x, 119);
    // Scene 1: the new heroine walks in from -61 to -1 beside the one before at 119.
    auto s1 = mdlAnime::SceneFrames(1, 2, 4, o);
    EXPECT_EQ(s1.front().steps[3].x, -61);
    EXPECT_EQ(s1.back().steps[3].x, -1);
    EXPECT_EQ(s1.back().steps[2].who, 4);
    EXPECT_EQ(s1.back().steps[2].frame, 3);
    EXPECT_EQ(s1.back().steps[3].frame, 0);
}

// A masked sprite behind and in front of a door, in a small fixture: the background is one
// colour, the door another, and the figure a 20-pixel column in the middle of its frame.
TEST(StageRules, MaskedSpriteBehindAndInFrontOfADoor) {
    const Color wall = RGB(10, 200, 30), door = RGB(120, 60, 20), fixedDoor = RGB(90, 90, 90), figure = RGB(250, 5, 100);
    Picture bg(178, 137), doors[2] = {Picture(82, 126), Picture(82, 127)}, strip(540, 120), mask(540, 120);
    bg.Fill(wall);
    doors[0].Fill(door);
    doors[1].Fill(fixedDoor);
    strip.Fill(kWhite);
    mask.Fill(kWhite);
    for (int f = 0; f < 9; ++f)
        for (int y = 0; y < 120; ++y)
            for (int x = 20; x < 40; ++x) {
                strip.SetPixel(f * 60 + x, y, figure);
                mask.SetPixel(f * 60 + x, y, kBlack);
            }
    mdlAnime::StageArt art;
    art.background = &bg;
    art.doors = {&doors[0], &doors[1]};
    for (int c = 0; c < 5; ++c) art.sprites[c] = &strip, art.masks[c] = &mask;

    Picture buffer(254, 176);
    // Behind: sprite at x 59 (figure at 79..98), then the moving door at 64 covers it from 64 on.
    SceneFrame behind{{{DrawStep::Sprite, 0, 59, 1, 0}, {DrawStep::Door, 0, 64, 0, 0}, {DrawStep::Door, 1, 128, 0, 0}}};
    mdlAnime::ComposeFrame(art, buffer, behind);
    EXPECT_EQ(buffer.GetPixel(80, 50), door);
    EXPECT_EQ(buffer.GetPixel(60, 50), wall);        // the sprite's white frame leaves the wall
    EXPECT_EQ(buffer.GetPixel(130, 50), fixedDoor);  // the fixed door lies over the moving one
    EXPECT_EQ(buffer.GetPixel(60, 130), wall);       // below the doors

    // In front: the same sprite drawn after the doors shows the figure, and only the figure.
    SceneFrame front{{{DrawStep::Door, 0, 64, 0, 0}, {DrawStep::Door, 1, 128, 0, 0}, {DrawStep::Sprite, 0, 59, 1, 0}}};
    mdlAnime::ComposeFrame(art, buffer, front);
    EXPECT_EQ(buffer.GetPixel(80, 50), figure);
    EXPECT_EQ(buffer.GetPixel(98, 120), figure);
    EXPECT_EQ(buffer.GetPixel(99, 50), door);  // beside the figure the door stays
    EXPECT_EQ(buffer.GetPixel(60, 50), wall);
    // A sprite half outside the stage is clipped, not wrapped.
    SceneFrame clipped{{{DrawStep::Sprite, 0, -30, 21, 0}}};
    mdlAnime::ComposeFrame(art, buffer, clipped);
    EXPECT_EQ(buffer.GetPixel(0, 50), figure);
    EXPECT_EQ(buffer.GetPixel(9, 50), figure);
    EXPECT_EQ(buffer.GetPixel(10, 50), wall);
}

TEST_F(StageTest, SleepTraceOfEachScene) {
    for (int n : {1, 1 + 38 * 2, 2 + 38 * 2}) Voice(n, 300);
    Write("Setting", "Event", "9");  // no scene of its own; the test plays them
    Start();
    CurrentHeroine = 2;
    PreviousHeroine = 0;
    auto runScene = [&](int scene) {
        SleepRecorder rec(h.Clock());
        h.Do([&] { mdlAnime::PlayScene(scene); });
        EXPECT_EQ(h.Run(), Harness::Result::Finished);
        EXPECT_EQ(PlayedScene(), scene);
        return rec.sleeps;
    };
    using V = std::vector<std::int64_t>;
    auto fifties = [](std::size_t n) { return V(n, 50); };
    auto cat = [](std::initializer_list<V> parts) {
        V all;
        for (const V& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    EXPECT_EQ(runScene(1), fifties(13));
    EXPECT_EQ(runScene(2), fifties(13));
    EXPECT_EQ(runScene(3), cat({fifties(13), {500}, fifties(11), {500}, fifties(17)}));

    // Scene 0 at 9:xx speaks AM, nine, and a minute: the clips play after frame 12 and its
    // 500 ms, each to its end, then 500 ms and the rest of the scene.
    sink.Clear();
    const std::int64_t start = h.Clock().MonotonicMs();
    V s0 = runScene(0);
    ASSERT_GE(s0.size(), 12u + 2u + 30u);
    EXPECT_EQ(V(s0.begin(), s0.begin() + 12), cat({fifties(11), {500}}));
    EXPECT_EQ(V(s0.end() - 31, s0.end()), cat({{500}, fifties(30)}));
    auto clips = sink.PlayedOn(kSimpleSoundChannel);
    ASSERT_GE(clips.size(), 3u);
    EXPECT_EQ(clips[0].startMs, start + 11 * 50 + 500);
    for (std::size_t i = 1; i < clips.size(); ++i) EXPECT_EQ(clips[i].startMs, clips[i - 1].EndMs());
    EXPECT_EQ(h.Clock().MonotonicMs(), clips.back().EndMs() + 500 + 30 * 50);
}

TEST_F(StageTest, SceneOrderFromAMidPeriodStart) {
    struct Step { LocalDateTime at; int scene; };
    struct Case { const char* name; int repeat; LocalDateTime start; std::vector<Step> steps; };
    const Case cases[] = {
        {"4 minutes from 10:06", 0, At(10, 6, 0, 500),
         {{At(10, 6, 0, 700), 2}, {At(10, 7, 0, 200), 3}, {At(10, 8, 0, 200), 0}, {At(10, 9, 0, 200), 1}, {At(10, 10, 0, 200), 2}}},
        {"60 minutes from 10:37", 3, At(10, 37, 0, 500),
         {{At(10, 37, 0, 700), 2}, {At(10, 44, 59, 900), 2}, {At(10, 45, 0, 200), 3}, {At(11, 0, 0, 200), 0}, {At(11, 15, 0, 200), 1}}},
    };
    for (int n = 1; n <= 190; ++n) Voice(n, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("Setting", "Event", std::to_string(c.repeat));
        h.Clock().SetNow(c.start);
            Start();
        EXPECT_EQ(PlayedScene(), -1);  // nothing before the first tick
        for (const Step& s : c.steps) {
            if (WallMs(s.at) > WallMs(h.Clock().Now())) AdvanceTo(s.at);
            EXPECT_EQ(PlayedScene(), s.scene) << s.at.hour << ":" << s.at.minute;
        }
    }
    // The scene 0 at 11:00 spoke AM, eleven, o'clock. Scene 1 at 11:15 has drawn a new heroine
    // since: the clips of 11:00 belong to the one before.
    auto names = NamesOn(kSimpleSoundChannel);
    ASSERT_GE(names.size(), 3u);
    char expected[3][16];
    const int spoke = PreviousHeroine;
    std::snprintf(expected[0], 16, "%04d.wav", 38 * spoke + 1);
    std::snprintf(expected[1], 16, "%04d.wav", 38 * spoke + 14);
    std::snprintf(expected[2], 16, "%04d.wav", 38 * spoke + 17);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{expected[0], expected[1], expected[2]}));
}

TEST_F(StageTest, TwoHeroinesTakeTurns) {
    Write("Setting", "Char1", "True");
    Write("Setting", "Char4", "True");
    Write("Setting", "Event", "0");
    h.Clock().SetNow(At(10, 9, 0, 500));  // scene 1 at once
    Start();
    for (int minute = 9; minute <= 21; minute += 4) {
        const int before = CurrentHeroine;
        AdvanceTo(At(10, minute, 0, 700));
        EXPECT_EQ(PlayedScene(), 1);
        EXPECT_TRUE(CurrentHeroine == 1 || CurrentHeroine == 4);
        EXPECT_NE(CurrentHeroine, PreviousHeroine);
        if (minute > 9) {
            EXPECT_EQ(PreviousHeroine, before);
        }
        AdvanceTo(At(10, minute + 3, 0, 200));
    }
}

// ---- Spoken time

TEST(SpokenTime, VoiceNumbers) {
    struct Case { int heroine, hour, minute; std::vector<int> numbers; };
    const Case cases[] = {
        {0, 0, 0, {1, 15, 17}},         {1, 0, 0, {39, 53, 55}},         {0, 12, 0, {2, 15, 17}},
        {4, 23, 59, {154, 166, 179, 188}}, {2, 10, 10, {77, 89, 94}},    {0, 8, 15, {1, 11, 23, 32}},
        {0, 7, 0, {1, 10, 17}},         {0, 19, 30, {2, 10, 20}},        {0, 0, 5, {1, 15, 32}},
        {0, 12, 47, {2, 15, 26, 34}},   {3, 13, 1, {116, 118, 142}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mdlClockVoice::TimeVoiceNumbers(c.heroine, c.hour, c.minute), c.numbers)
            << c.heroine << " " << c.hour << ":" << c.minute;
}

TEST_F(StageTest, SpeakTimeClipAfterClipFromTheVoiceFolder) {
    for (int n : {2, 14, 27, 36}) Voice(n, 250 + n);
    Write("Setting", "Event", "9");
    h.Clock().SetNow(At(23, 59, 58, 0));
    Start();
    EXPECT_EQ(mdlClockVoice::VoiceFolder, (folder / "wav").string() + "/");
    h.Do([] { SpeakTime(0); });
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    auto clips = sink.PlayedOn(kSimpleSoundChannel);
    ASSERT_EQ(clips.size(), 4u);
    EXPECT_EQ(NamesOn(kSimpleSoundChannel), (std::vector<std::string>{"0002.wav", "0014.wav", "0027.wav", "0036.wav"}));
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EXPECT_FALSE(clips[i].stoppedMs) << "clip " << i << " was cut";
        if (i) {
            EXPECT_EQ(clips[i].startMs, clips[i - 1].EndMs());
        }
    }
    // A click on the stage speaks too, and a missing clip gives the default sound in its place.
    sink.Clear();
    h.Clock().SetNow(At(10, 10, 0));
    h.Click(ClockWindow().picAnimeStage, 50, 50);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(sink.PlayedOn(kSimpleSoundChannel).size(), 3u);
    EXPECT_EQ(Screen::GetMousePointer(), MousePointer::Default);
}

// ---- Alarm

TEST(AlarmRules, DueTable) {
    struct Case { const char* name; const char* ampm; const char* hour; const char* minute; LocalDateTime now; const char* lastDay; bool due; };
    const Case cases[] = {
        {"AM 12:00 at 0:00", "True", "12", "00", At(0, 0, 0), "", true},
        {"AM 12:00 not at noon", "True", "12", "00", At(12, 0, 0), "", false},
        {"PM 12:30 at noon", "False", "12", "30", At(12, 30, 10), "", true},
        {"PM 12:30 not at 0:30", "False", "12", "30", At(0, 30, 10), "", false},
        {"PM 07:05 at 19:05", "False", "07", "05", At(19, 5, 59), "", true},
        {"PM 07:05 not at 7:05", "False", "07", "05", At(7, 5, 0), "", false},
        {"AM 07:05 at 7:05", "True", "07", "05", At(7, 5, 0), "", true},
        {"one-digit minute", "False", "07", "5", At(19, 5, 0), "", false},
        {"fired today", "False", "07", "05", At(19, 5, 0), "2026/12/14", false},
        {"fired yesterday", "False", "07", "05", At(19, 5, 0), "2026/12/13", true},
        {"same day of the month, a month later", "False", "07", "05", At(19, 5, 0), "2026/11/14", true},
        {"hour no number", "False", "x7", "05", At(19, 5, 0), "", false},
        {"lower-case true is PM", "true", "07", "05", At(19, 5, 0), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetClockState();
        AlarmArmed = "1";
        AlarmAmPm = c.ampm, AlarmHour = c.hour, AlarmMinute = c.minute, AlarmLastDay = c.lastDay;
        EXPECT_EQ(IsAlarmDue(c.now), c.due);
        AlarmArmed = "0";
        EXPECT_FALSE(IsAlarmDue(c.now));
    }
}

class AlarmTest : public StageTest {
protected:
    AlarmTest() : StageTest(At(19, 4, 58, 0)) {}
    void ArmInFile(bool everyDay) {
        Write("Alerm", "Enabled", "1");
        Write("Alerm", "AMPM", "False");
        Write("Alerm", "Hour", "07");
        Write("Alerm", "Minute", "05");
        Write("Alerm", "Eve", everyDay ? "True" : "False");
        Write("Setting", "Event", "9");
    }
    // Opens of the alarm voice under the alias.
    int AlarmVoices(int heroine) const {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.wav", 191 + heroine);
        int n = 0;
        for (const std::string& s : NamesOn(MciChannel("wavefiles"))) n += s == name;
        return n;
    }
};

TEST_F(AlarmTest, OnceOnlyDisarmsItself) {
    ArmInFile(false);
    Voice(193, 600);
    Start();
    AlarmHeroine = 2;
    AdvanceTo(At(19, 4, 59, 900));
    EXPECT_EQ(AlarmVoices(2), 0);
    AdvanceTo(At(19, 5, 0, 300));
    EXPECT_EQ(AlarmVoices(2), 1);
    EXPECT_EQ(AlarmArmed, "0");
    EXPECT_EQ(Read("Alerm", "Enabled"), "0");
    EXPECT_FALSE(ClockWindow().tmrAlerm.Enabled());
    EXPECT_TRUE(ClockWindow().imgAlarmTimer[0].GetPicture().IsNull());
    EXPECT_FALSE(CharacterWindow().IsLoaded());
    EXPECT_EQ(AlarmLastDay, "2026/12/14");
    h.Clock().SetNow(At(19, 4, 59, 0, 15));
    AdvanceTo(At(19, 6, 0, 0, 15));
    EXPECT_EQ(AlarmVoices(2), 1);
}

TEST_F(AlarmTest, OnceOnlyAlarmLeavesARunningCountdownShown) {
    ArmInFile(false);
    Start();
    h.Do([] {
        TimerDeadline = clocks::DeadlineAfter(30 * 60000);
        ClockWindow().tmrTimer.SetEnabled(true);
    });
    AdvanceTo(At(19, 5, 1, 0));
    EXPECT_EQ(AlarmArmed, "0");
    EXPECT_EQ(ClockWindow().imgAlarmTimer[0].GetPicture(), ClockWindow().imgAlarmTimer[1].GetPicture());
}

TEST_F(AlarmTest, EveryDayFiresOncePerDayAndStaysArmed) {
    ArmInFile(true);
    Voice(191, 400);
    Start();
    AdvanceTo(At(19, 6, 0, 0));
    EXPECT_EQ(AlarmVoices(0), 1);  // once in the minute, though the check runs every 200 ms
    EXPECT_TRUE(ClockWindow().tmrAlerm.Enabled());
    EXPECT_EQ(ClockWindow().imgAlarmTimer[0].GetPicture(), ClockWindow().imgAlarmTimer[2].GetPicture());
    EXPECT_EQ(Read("Alerm", "Enabled"), "1");
    h.Clock().SetNow(At(19, 4, 59, 0, 15));
    AdvanceTo(At(19, 6, 0, 0, 15));
    EXPECT_EQ(AlarmVoices(0), 2);
    // A month later on the same day of the month it fires too.
    h.Clock().SetNow({2027, 1, 15, 19, 4, 59, 0, 6});
    AdvanceTo({2027, 1, 15, 19, 5, 1, 0, 6});
    EXPECT_EQ(AlarmVoices(0), 3);
}

// The settings button clicked while the character window presents the alarm: the click waits
// until the alarm's handler has finished, so the alarm confirmed in the dialog it opens is the one
// that stays armed, and an every-day alarm set that way fires again the same day.
TEST_F(AlarmTest, AlarmSetDuringThePresentationStaysArmed) {
    struct Case { const char* name; bool everyDay; const char* hour; const char* minute; LocalDateTime fires; };
    const Case cases[] = {
        {"once only", false, "08", "00", At(20, 0, 0)},
        {"every day", true, "07", "07", At(19, 7, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.Clock().SetNow(At(19, 4, 58));
        ArmInFile(false);
        Voice(193, 600);
        Start();
        AlarmHeroine = 2;
        frmSetting& d = SettingDialog();
        // The alarm fires at 19:05:00; its voice and pause last until about 19:05:03.8.
        const std::int64_t origin = h.Clock().MonotonicMs() - WallMs(h.Clock().Now());
        h.Advance(WallMs(At(19, 5, 0, 500)) - WallMs(h.Clock().Now()));
        h.At(origin + WallMs(At(19, 5, 2))).MouseDown(ClockWindow().imgTimerAlarmButton, 0);
        h.At(origin + WallMs(At(19, 5, 2, 100))).MouseUp();
        h.Do([&] { d.chkAlerm.SetValue(1); });  // ticked, whatever the file said at the opening
        h.Click(d.OptPM).Click(d.optEve, c.everyDay ? 1 : 0);
        h.Do([&] { d.txtHour.TextFromUser(c.hour, 2); });
        h.Do([&] { d.TxtMinute.TextFromUser(c.minute, 2); });
        h.ChooseItem(d.Combo1, 2).Click(d.cmdOK);
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        ASSERT_EQ(AlarmVoices(2), 1);
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_EQ(AlarmArmed, "1");
        EXPECT_EQ(Read("Alerm", "Enabled"), "1");
        EXPECT_EQ(Read("Alerm", "Hour"), c.hour);
        EXPECT_TRUE(AlarmLastDay.empty());
        EXPECT_TRUE(ClockWindow().tmrAlerm.Enabled());
        EXPECT_EQ(ClockWindow().imgAlarmTimer[0].GetPicture(), ClockWindow().imgAlarmTimer[2].GetPicture());
        AdvanceTo(c.fires);
        AdvanceTo({2026, 12, 14, c.fires.hour, c.fires.minute, 1, 0, 2});
        EXPECT_EQ(AlarmVoices(2), 2);
        EXPECT_EQ(Read("Alerm", "Enabled"), c.everyDay ? "1" : "0");
        sink.Clear();
    }
}

// ---- Countdown

class CountdownTest : public StageTest {
protected:
    // Near the sign flip of the 32-bit tick count, which the countdown must not mind.
    CountdownTest() : StageTest(At(10, 13, 58, 500)) { h.Clock().SetTickCount(0x7fffffffu - 20000u); }
    void Arm(std::int64_t minutes) {
        h.Do([=, this] {
            TimerDeadline = clocks::DeadlineAfter(minutes * 60000);
            ClockWindow().tmrTimer.SetEnabled(true);
            ClockWindow().imgAlarmTimer[0].SetPicture(ClockWindow().imgAlarmTimer[1].GetPicture());
            armedAt = h.Clock().MonotonicMs();
        });
        ASSERT_EQ(h.Run(), Harness::Result::Finished);
    }
    std::int64_t armedAt = 0;
};

TEST_F(CountdownTest, VoiceTenSecondsBeforeThenTheWindow) {
    Voice(197, 15000);  // heroine 1's countdown voice
    Voice(201, 700);
    Start();            // the scene of 10:13 (scene 0) plays at the first tick
    AlarmHeroine = 1;
    CharacterWindowMode = 0;  // an alarm was confirmed last: the countdown still shows its own
    Arm(1);
    std::vector<std::int64_t> sleeps;
    {
        SleepRecorder rec(h.Clock());
        AdvanceTo(At(10, 16, 0));
        sleeps = rec.sleeps;
    }
    // The quarter changed at 10:15 while the voice played: the loop, polling every 10 ms, ran
    // the scene of 10:15 (13 frames of 50 ms) and went on polling.
    auto first = std::find(std::find(sleeps.begin(), sleeps.end(), 10), sleeps.end(), 50);
    ASSERT_NE(first, sleeps.end());
    ASSERT_NE(first, sleeps.begin());
    EXPECT_EQ(*(first - 1), 10);
    ASSERT_LT(first + 13, sleeps.end());
    EXPECT_EQ(std::vector<std::int64_t>(first, first + 13), std::vector<std::int64_t>(13, 50));
    EXPECT_EQ(*(first + 13), 10);
    auto voices = sink.PlayedOn(MciChannel("wavefiles"));
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(fs::path(voices[0].name).filename(), "0197.wav");
    EXPECT_GE(voices[0].startMs, armedAt + 50000);
    EXPECT_LE(voices[0].startMs, armedAt + 50200);
    EXPECT_FALSE(voices[0].stoppedMs);
    EXPECT_EQ(PlayedScene(), 1);
    // The window came after the voice and played its sound; no alarm voice.
    auto sounds = sink.PlayedOn(kSimpleSoundChannel);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(fs::path(sounds.back().name).filename(), "0201.wav");
    EXPECT_GE(sounds.back().startMs, voices[0].EndMs());
    EXPECT_LE(sounds.back().startMs, voices[0].EndMs() + 20);
    EXPECT_FALSE(ClockWindow().tmrTimer.Enabled());
    EXPECT_TRUE(ClockWindow().imgAlarmTimer[0].GetPicture().IsNull());
    EXPECT_FALSE(CharacterWindow().IsLoaded());
}

TEST_F(CountdownTest, TheHoursSpokenTimeSoundsDuringTheCountdownVoice) {
    Voice(197, 15000);
    for (int n = 1; n <= 190; ++n) Voice(n, 200);
    h.Clock().SetNow(At(10, 58, 58, 500));
    Start();
    AlarmHeroine = 1;
    Arm(1);  // the voice from about 10:59:48 to 11:00:03, across the scene of 11:00
    AdvanceTo(At(11, 1, 0));
    EXPECT_EQ(PlayedScene(), 0);
    auto voices = sink.PlayedOn(MciChannel("wavefiles"));
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FALSE(voices[0].stoppedMs);
    std::vector<std::string> during;
    for (const PlayedSound& clip : sink.PlayedOn(kSimpleSoundChannel)) {
        if (clip.startMs > voices[0].startMs && clip.EndMs() < voices[0].EndMs()) {
            during.push_back(fs::path(clip.name).filename().string());
            EXPECT_FALSE(clip.stoppedMs);
        }
    }
    const int c = CurrentHeroine;
    char am[16], eleven[16], oclock[16];
    std::snprintf(am, 16, "%04d.wav", 38 * c + 1);
    std::snprintf(eleven, 16, "%04d.wav", 38 * c + 14);
    std::snprintf(oclock, 16, "%04d.wav", 38 * c + 17);
    EXPECT_EQ(during, (std::vector<std::string>{am, eleven, oclock}));
}

TEST_F(CountdownTest, MissingVoiceOpensTheWindowAtOnceAndAnArmedAlarmStaysShown) {
    Voice(201, 700);
    Write("Setting", "Event", "9");
    Write("Alerm", "Enabled", "1");
    Start();
    Arm(1);
    AdvanceTo(At(10, 15, 0));
    auto sounds = sink.PlayedOn(kSimpleSoundChannel);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_GE(sounds[0].startMs, armedAt + 50000);
    EXPECT_LE(sounds[0].startMs, armedAt + 50200);
    EXPECT_TRUE(sink.PlayedOn(MciChannel("wavefiles")).empty());
    EXPECT_EQ(ClockWindow().imgAlarmTimer[0].GetPicture(), ClockWindow().imgAlarmTimer[2].GetPicture());
}

// ---- Character window

Picture Art(const std::string& name) { return LoadNamedPicture(name).value_or(Picture(1, 1)); }

TEST_F(StageTest, CharacterWindowPresentations) {
    Voice(194, 1000);
    Voice(201, 700);
    Write("Setting", "Event", "9");
    Write("Setting", "Left", "300");
    Write("Setting", "Top", "40");
    Start();
    frmChar& w = CharacterWindow();

    // The alarm of heroine 3: the mouth moves every 150 ms while the voice plays, then closes;
    // three seconds later the window goes.
    AlarmHeroine = 3;
    std::vector<std::string> commands;
    SetMciTrace([&](const MciTraceEntry& e) { if (!e.errorText) commands.push_back(e.command); });
    Picture shown;
    {
        SleepRecorder rec(h.Clock());
        h.Do([&] {
            w.SetPresentation(0);
            w.Load();
            shown = Harness::Snapshot(w);
            auto s = Harness::State(w);
            EXPECT_TRUE(s.visible);
            EXPECT_TRUE(s.topMost);
            EXPECT_FALSE(s.inTaskbar);
            EXPECT_EQ((std::array{s.left, s.top, s.width, s.height}), (std::array{356, 40, 208, 248}));
            ASSERT_TRUE(s.region);
            EXPECT_FALSE(s.region->Contains(0, 0));
            EXPECT_TRUE(s.region->Contains(100, 100));
            EXPECT_FALSE(s.region->Contains(100, 240));
            EXPECT_EQ(s.caption, "Form1");
        });
        ASSERT_EQ(h.Run(), Harness::Result::Finished);
        std::vector<std::int64_t> expected(7, 150);
        expected.push_back(3000);
        EXPECT_EQ(rec.sleeps, expected);
    }
    SetMciTrace(nullptr);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "open \"" + (folder / "wav" / "0194.wav").string() + "\" type waveaudio alias wavefiles");
    EXPECT_EQ(commands.back(), "close wavefiles");
    // The closed mouth of heroine 3 at (44, 86) on the alarm background.
    Picture expected = Art("frmChar.picBG#0");
    BitBlt(expected, 44, 86, 120, 120, Art("frmChar.picTimerCharMask#3"), 0, 0, RasterOp::SrcErase);
    BitBlt(expected, 44, 86, 120, 120, Art("frmChar.picTimerChar#3"), 0, 0, RasterOp::SrcInvert);
    for (auto [x, y] : {std::pair{104, 146}, {60, 100}, {150, 200}, {10, 10}, {100, 40}})
        EXPECT_EQ(shown.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
    h.Do([&] { ShowCharacterWindow(0); });
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_FALSE(w.IsLoaded());

    // The countdown of heroine 0: beside the turtle on the countdown background, the sound 0201.
    AlarmHeroine = 0;
    sink.Clear();
    h.Do([&] {
        w.SetPresentation(1);
        w.Load();
        shown = Harness::Snapshot(w);
    });
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    expected = Art("frmChar.picBG#1");
    BitBlt(expected, 16, 86, 120, 120, Art("frmChar.picTimerCharMask#0"), 0, 0, RasterOp::SrcErase);
    BitBlt(expected, 16, 86, 120, 120, Art("frmChar.picTimerChar#0"), 0, 0, RasterOp::SrcInvert);
    BitBlt(expected, 104, 160, 86, 46, Art("frmChar.picCharMipoMask"), 0, 0, RasterOp::SrcErase);
    BitBlt(expected, 104, 160, 86, 46, Art("frmChar.picCharMipo"), 0, 0, RasterOp::SrcInvert);
    for (auto [x, y] : {std::pair{76, 146}, {147, 183}, {120, 170}, {10, 10}, {190, 100}})
        EXPECT_EQ(shown.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
    EXPECT_EQ(NamesOn(kSimpleSoundChannel), (std::vector<std::string>{"0201.wav"}));
    EXPECT_TRUE(sink.PlayedOn(MciChannel("wavefiles")).empty());
    h.Do([&] { if (w.IsLoaded()) w.Unload(); });
    h.Run();
}

}  // namespace
