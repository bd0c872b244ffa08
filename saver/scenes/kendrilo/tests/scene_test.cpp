// The sword saver under the headless backend: the timer that runs its scene, the scene's script
// as a trace of drawing, sound and pause calls on the virtual clock, and the screen it leaves.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "platform/saver/saver.h"
#include "platform/time/random.h"
#include "saver/frame/tests/scene_testing.h"
#include "saver/scenes/kendrilo/scene.h"

using namespace platform;
using namespace saver_testing;
using Result = Harness::Result;

namespace {

// A scene without voices on the virtual clock: walk-in 1500 ms, swing 900, speech 4000, slide
// 495 x 4, 500, poses 3 x 750, walk-out 1350, fall 1643.
constexpr std::int64_t kSilentSceneMs = 1500 + 900 + 4000 + 495 * 4 + 500 + 3 * 750 + 1350 + 1643;

class KendriloTest : public SaverSceneTest {
protected:
    void SetUp() override {
        SaverSceneTest::SetUp();
        Use({kendrilo::InstallPictures, kendrilo::MakeProfile, kendrilo::NewBufferForTests});
    }
    // Where each scene begins: its first picture from a wallpaper.
    std::vector<std::size_t> SceneStarts() const {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < trace.size(); ++i)
            if (trace[i].kind == Kind::Background && trace[i].file.starts_with("picScreenBuffer") &&
                (out.empty() || IndexOf(Kind::TimerInterval, {}, out.back()) < i))
                out.push_back(i);
        return out;
    }
    // The figure drawn with each scene picture between two indices: (x, frame, ground).
    struct Shown {
        int x, frame;
        std::string ground;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    std::vector<Shown> Pictures(std::size_t from, std::size_t to) const {
        std::vector<Shown> out;
        for (std::size_t i = from; i + 1 < std::min(to, trace.size()); ++i)
            if (trace[i].kind == Kind::Background) {
                EXPECT_EQ(trace[i + 1].kind, Kind::Sprite);
                EXPECT_EQ(trace[i + 1].y, 320);
                out.push_back({trace[i + 1].x, trace[i + 1].frame, trace[i].file});
            }
        return out;
    }
    static Picture Screen() { return std::as_const(saver_frame::SaverForm()).Canvas(); }
    static Picture Wallpaper(int k) { return *LoadNamedPicture("frmImageBuffer.picScreenBuffer#" + std::to_string(k)); }
};

TEST_F(KendriloTest, TheIntervalTable) {
    EXPECT_EQ(kendrilo::NextInterval(0.0), 1000);
    EXPECT_EQ(kendrilo::NextInterval(0.5), 3500);
    EXPECT_EQ(kendrilo::NextInterval(0.9999999), 6000);
    EXPECT_EQ(kendrilo::NextInterval(std::nextafter(1.0, 0.0)), 6000);
    EXPECT_EQ(kendrilo::NextInterval(0.0001), 1000);  // 1000.5 rounds to even
}

TEST_F(KendriloTest, WallpaperZeroStaysFiveSecondsThenTheSceneRunsAndTheIntervalIsRenewedAfterEachScene) {
    Draws({0.0, 0.5, 0.9999999});  // pauses of 1000, 3500 and 6000 ms after the scenes
    Picture atStart, beforeScene;
    ASSERT_EQ(Run(5000 + 3 * kSilentSceneMs + 1000 + 3500 + 100, [&](Harness& h) {
                  h.At(1).Do([&] { atStart = Screen(); });
                  h.At(4999).Do([&] { beforeScene = Screen(); });
              }),
              Result::Ended)
        << h.Problem();
    const Picture wall0 = Wallpaper(0);
    EXPECT_EQ(atStart, wall0);
    EXPECT_EQ(beforeScene, wall0);
    const auto starts = SceneStarts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(trace[starts[0]].ms, 5000);
    const auto intervals = Of(Kind::TimerInterval);
    ASSERT_EQ(intervals.size(), 3u);
    const int want[] = {1000, 3500, 6000};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(intervals[n].file, "Timer1");
        EXPECT_EQ(intervals[n].amount, want[n]);
        // Each scene takes its pauses, then the reseed and the new interval; the next scene
        // starts when it has passed.
        EXPECT_EQ(intervals[n].ms, 5000 + n * kSilentSceneMs + (n > 0 ? 1000 : 0) + (n > 1 ? 3500 : 0) + kSilentSceneMs);
        EXPECT_EQ(trace[IndexOf(Kind::TimerInterval, {}, starts[n]) - 1].kind, Kind::Reseed);
        if (n < 2) {
            EXPECT_EQ(trace[starts[n + 1]].ms, intervals[n].ms + want[n]);
        }
        EXPECT_EQ(trace[starts[n]].file, "picScreenBuffer(" + std::to_string(n) + ")");
    }
    EXPECT_EQ(Count(Kind::Reseed, 0, trace.size()), 3u);
}

TEST_F(KendriloTest, TheScenesScript) {
    ASSERT_EQ(Run(5000 + kSilentSceneMs + 10), Result::Ended) << h.Problem();
    const auto starts = SceneStarts();
    ASSERT_EQ(starts.size(), 1u);
    const std::size_t s0 = starts[0];
    const std::size_t w453 = IndexOf(Kind::PlayWave, "0453.wav", s0), w452 = IndexOf(Kind::PlayWave, "0452.wav", s0),
                      w454 = IndexOf(Kind::PlayWave, "0454.wav", s0), w455 = IndexOf(Kind::PlayWave, "0455.wav", s0);
    ASSERT_LT(w455, trace.size());
    ASSERT_TRUE(w453 < w452 && w452 < w454 && w454 < w455);
    const std::string g = "picScreenBuffer(0)", cut = "picWallBuffer";
    // The walk-in: x from 640 down to 352, frames 0 and 1 by turns, 150 ms apart.
    std::vector<Shown> walk;
    for (int i = 0; i < 10; ++i) walk.push_back({640 - 32 * i, i % 2, g});
    EXPECT_EQ(Pictures(s0, w453), walk);
    EXPECT_EQ(PausedMs(s0, w453), 1500);
    // The swing, and the end of the swing twice.
    const std::size_t wait10 = IndexOf(Kind::Wait, {}, w453);
    EXPECT_EQ(Pictures(w453, wait10),
              (std::vector<Shown>{{288, 1, g}, {256, 2, g}, {224, 3, g}, {192, 4, g}, {160, 4, g}, {140, 4, g}}));
    EXPECT_EQ(trace[wait10].amount, 10);
    EXPECT_EQ(trace[w452].ms, trace[wait10].ms + 1000);
    EXPECT_EQ(trace[w452].amount, 1);
    EXPECT_EQ(trace[w453].amount, 1);
    // The cut: 496 presents of the figure in frame 4 at (140, 320), at least 4 ms apart.
    const std::size_t slide = IndexOf(Kind::Sprite, {}, w452);
    std::size_t end = slide;
    std::vector<std::int64_t> presents;
    for (std::size_t i = slide; i < trace.size() && trace[i].kind != Kind::Background; ++i) {
        end = i;
        if (trace[i].kind == Kind::Present) presents.push_back(trace[i].ms);
        if (trace[i].kind == Kind::Sprite) {
            EXPECT_TRUE(trace[i].x == 140 && trace[i].y == 320 && trace[i].frame == 4);
        }
    }
    ASSERT_EQ(presents.size(), 496u);
    for (std::size_t i = 1; i < presents.size(); ++i) EXPECT_EQ(presents[i] - presents[i - 1], 4) << i;
    EXPECT_EQ(trace[end].kind, Kind::Sleep);
    EXPECT_EQ(trace[end].amount, 500);
    // The three poses from the cut wallpaper, 0454 before the last, then 0455 played synchronously.
    const std::size_t out = IndexOf(Kind::Background, {}, w455);
    EXPECT_EQ(Pictures(end, out), (std::vector<Shown>{{140, 5, cut}, {140, 6, cut}, {140, 7, cut}}));
    EXPECT_EQ(Count(Kind::Wait, end, w455), 3u);
    EXPECT_EQ(PausedMs(end + 1, w455), 3 * 750);
    EXPECT_LT(IndexOf(Kind::Sprite, {}, IndexOf(Kind::Sprite, {}, end) + 1), w454);
    EXPECT_EQ(trace[w455].amount, 0);
    // The walk-out: nine pictures from 76 to -180, frames 0 and 1 by turns (restarting at 0).
    const std::size_t fall = IndexOf(Kind::WindowCopy, {}, w455);
    std::vector<Shown> leave;
    for (int i = 0; i < 9; ++i) leave.push_back({76 - 32 * i, i % 2, cut});
    EXPECT_EQ(Pictures(w455, fall), leave);
    // The fall: 31 steps, the pauses 98, 95, ... 8.
    EXPECT_EQ(Count(Kind::WindowCopy, fall, trace.size()), 31u);
    const auto sleeps = [&] {
        std::vector<int> v;
        for (std::size_t i = fall; i < trace.size(); ++i)
            if (trace[i].kind == Kind::Sleep) v.push_back(trace[i].amount);
        return v;
    }();
    ASSERT_EQ(sleeps.size(), 31u);
    EXPECT_EQ(sleeps.front(), 98);
    EXPECT_EQ(sleeps.back(), 8);
    EXPECT_EQ(PausedMs(fall, trace.size()), 1643);
    // Nothing reached the sound output: the voices are missing, and no default sound is played.
    EXPECT_TRUE(sink.Played().empty());
    // The screen shows wallpaper 1 exactly, and the next scene will start on it.
    EXPECT_EQ(Screen(), Wallpaper(1));
    EXPECT_EQ(kendrilo::WallpaperIndex, 1);
}

TEST_F(KendriloTest, AfterTheSlideTheScreenIsTheCutWallpaperWithTheFigure) {
    // Just after the slide, as the 500 ms pause begins.
    const std::int64_t slideEnd = 5000 + 1500 + 900 + 4000 + 495 * 4;
    Picture shown, wall;
    std::int64_t at = 0;
    saver_frame::SetSceneObserver([&](const SceneCall& c) {
        if (c.kind == Kind::Sleep && c.amount == 500 && shown.IsNull()) {
            at = c.ms;
            shown = Screen();
            wall = std::as_const(static_cast<kendrilo::frmKendriloBuffer&>(saver_frame::ImageBuffer()).picWallBuffer)
                       .Canvas();
        }
    });
    ASSERT_EQ(Run(slideEnd + 300), Result::Ended) << h.Problem();
    EXPECT_EQ(at, slideEnd);
    const Picture w0 = Wallpaper(0), w1 = Wallpaper(1);
    const Picture strip = *LoadNamedPicture("frmImageBuffer.picChar#0");
    const Picture mask = *LoadNamedPicture("frmImageBuffer.picCharMask#0");
    int wrongWall = 0, wrongScreen = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const Color ground = x + y < 640 ? *w1.GetPixel(x, y) : *w0.GetPixel(x, y);
            wrongWall += *wall.GetPixel(x, y) != ground;
            const bool onFigure = x >= 140 && x < 320 && y >= 320 && y < 440 &&
                                  *mask.GetPixel(4 * 180 + x - 140, y - 320) == Color{0, 0, 0};
            const Color want = onFigure ? *strip.GetPixel(4 * 180 + x - 140, y - 320) : ground;
            wrongScreen += *shown.GetPixel(x, y) != want;
        }
    EXPECT_EQ(wrongWall, 0);
    EXPECT_EQ(wrongScreen, 0);
}

// The switch to 640x480 fails: the saver runs on the larger real screen, the scene keeps to its
// top-left 640x480 with all its pictures, and the rest of the screen stays black.
TEST_F(KendriloTest, AFailedDisplaySwitchKeepsTheSceneTopLeftAndTheRestBlack) {
    saver::SetDisplayAnswer([](saver::DisplayMode, int) { return saver::DISP_CHANGE_FAILED; });
    Picture shown;
    std::size_t presents = 0;
    saver_frame::SetSceneObserver([&](const SceneCall& c) {
        if (shown.IsNull() && c.kind == Kind::Present) ++presents;
        if (shown.IsNull() && c.kind == Kind::TimerInterval) shown = Screen();
    });
    // The saver says the switch failed and goes on at the real size.
    ASSERT_EQ(Run(5000 + kSilentSceneMs + 500, [](Harness& h) { h.AnswerMsgBox(MsgBoxResult::OK); }), Result::Ended)
        << h.Problem();
    ASSERT_FALSE(shown.IsNull()) << "the scene did not end";
    ASSERT_GT(shown.Width(), 640);
    ASSERT_GT(shown.Height(), 480);
    // walk-in 10, swing 6, slide 496, poses 3, walk-out 9
    EXPECT_EQ(presents, 10u + 6u + 496u + 3u + 9u);
    const Picture w1 = Wallpaper(1);
    int wrongScene = 0, notBlack = 0;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x) {
            if (x < 640 && y < 480) wrongScene += *shown.GetPixel(x, y) != *w1.GetPixel(x, y);
            else notBlack += *shown.GetPixel(x, y) != Color{0, 0, 0};
        }
    EXPECT_EQ(wrongScene, 0) << "the top-left 640x480 is not the next wallpaper";
    EXPECT_EQ(notBlack, 0) << "pixels drawn outside the top-left 640x480";
}

TEST_F(KendriloTest, WallpaperNineLeadsToZero) {
    ASSERT_EQ(Run(5000 + kSilentSceneMs + 2000, [](Harness& h) { h.At(100).Do([] { kendrilo::WallpaperIndex = 9; }); }),
              Result::Ended)
        << h.Problem();
    const auto starts = SceneStarts();
    ASSERT_GE(starts.size(), 1u);
    EXPECT_EQ(trace[starts[0]].file, "picScreenBuffer(9)");
    EXPECT_EQ(kendrilo::WallpaperIndex, 0);
    EXPECT_EQ(Screen(), Wallpaper(0));
}

// A missing last line stays silent and takes no time: the walk-out starts at once.
TEST_F(KendriloTest, AMissingLastLineTakesNoTime) {
    const std::int64_t lineAt = 5000 + 1500 + 900 + 4000 + 495 * 4 + 500 + 3 * 750;
    {
        ASSERT_EQ(Run(lineAt + 200), Result::Ended) << h.Problem();
        const auto line = Of(Kind::PlayWave, "0455.wav");
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].ms, lineAt);
        EXPECT_EQ(trace[IndexOf(Kind::Background, {}, IndexOf(Kind::PlayWave, "0455.wav"))].ms, lineAt);
        EXPECT_TRUE(sink.Played().empty());
    }
}

// A last line that plays holds the scene until its end; input meanwhile waits for the first
// walk-out step. (Input queued after an Advance over the first scene's start reaches the scene's
// own event processing; the scene runs inside that step of the script.)
TEST_F(KendriloTest, InputDuringTheLastLineIsTakenAtTheFirstWalkOutStep) {
    const std::int64_t lineAt = 5000 + 1500 + 900 + 4000 + 495 * 4 + 500 + 3 * 750;
    Voice(455, 1000);
    ASSERT_EQ(Run(lineAt + 5000, [&](Harness& h) { h.Advance(5000).At(lineAt + 300).KeyDown(saver_frame::SaverForm(), 'X'); }),
              Result::Ended)
        << h.Problem();
    EXPECT_EQ(trace.back().kind, Kind::PlayWave);
    EXPECT_TRUE(trace.back().file.ends_with("/0455.wav"));
    EXPECT_EQ(h.Clock().MonotonicMs(), lineAt + 1000);
    const auto played = sink.Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].EndMs(), lineAt + 1000);  // heard to its end
    EXPECT_FALSE(saver::ScreenSaverRunning());
}

TEST_F(KendriloTest, InputDuringTheSlideWaitsForTheFirstPose) {
    const std::int64_t slideAt = 5000 + 1500 + 900 + 4000;
    ASSERT_EQ(Run(60000, [&](Harness& h) { h.Advance(5000).At(slideAt + 1000).KeyDown(saver_frame::SaverForm(), 'X'); }),
              Result::Ended)
        << h.Problem();
    EXPECT_EQ(Of(Kind::Present).size(), 16u + 496u + 1u);  // walk-in, swing, slide, the first pose
    EXPECT_EQ(trace.back().kind, Kind::Wait);                 // its Wait 7 takes the key first thing
    EXPECT_EQ(trace.back().amount, 7);
    EXPECT_EQ(h.Clock().MonotonicMs(), slideAt + 495 * 4 + 500);
}

TEST_F(KendriloTest, InputDuringTheFallWaitsForTheSceneToEnd) {
    const std::int64_t fallAt = 5000 + kSilentSceneMs - 1643;
    ASSERT_EQ(Run(60000, [&](Harness& h) { h.Advance(5000).At(fallAt + 500).KeyDown(saver_frame::SaverForm(), 'X'); }),
              Result::Ended)
        << h.Problem();
    EXPECT_EQ(Of(Kind::WindowCopy).size(), 31u);
    EXPECT_EQ(trace.back().kind, Kind::TimerInterval);
    EXPECT_EQ(h.Clock().MonotonicMs(), 5000 + kSilentSceneMs);
    EXPECT_EQ(Screen(), Wallpaper(1));
}

TEST_F(KendriloTest, InputBeforeTheFirstSceneEndsTheSaver) {
    ASSERT_EQ(Run(60000, [](Harness& h) { h.At(2000).KeyDown(saver_frame::SaverForm(), 'X'); }), Result::Ended)
        << h.Problem();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(h.Clock().MonotonicMs(), 2000);
    EXPECT_FALSE(saver::ScreenSaverRunning());
}

// A password box that stays open across the 5-second tick: the tick waits for the check, so no
// scene runs inside the box, and the scene starts as soon as the check has returned.
TEST_F(KendriloTest, TheTimerWaitsForThePasswordCheckAndTicksAfterIt) {
    ASSERT_TRUE(saver::SetPassword("sakura"));
    std::size_t traceDuringCheck = 99;
    saver::SetPasswordPrompt([&]() -> std::optional<std::string> {
        // The box's own loop, open from 2000 to 8000 ms.
        while (h.Clock().MonotonicMs() < 8000) WaitForEvents(8000 - h.Clock().MonotonicMs());
        traceDuringCheck = trace.size();
        return "sakra";
    });
    ASSERT_EQ(Run(8100, [](Harness& h) { h.At(2000).KeyDown(saver_frame::SaverForm(), 'X'); }), Result::Ended)
        << h.Problem();
    EXPECT_EQ(traceDuringCheck, 0u);
    EXPECT_EQ(saver::PasswordMessages(), std::vector<std::string>{"パスワードが違います。"});
    const auto starts = SceneStarts();
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(trace[starts[0]].ms, 8000);
}

TEST_F(KendriloTest, ProfileAndPictures) {
    const auto& p = saver_frame::Profile();
    EXPECT_EQ(p.key, "TAVISCR2");
    EXPECT_EQ(p.title, "ケンドリロ");
    EXPECT_EQ(p.previewCaption, "ケンドリロ\u3000Preview");
    EXPECT_FALSE(p.stopVoiceAtEnd);
    EXPECT_TRUE(p.waitEventsFirst);
    const auto strip = LoadNamedPicture("frmImageBuffer.picChar#0");
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->Width(), 1440);
    EXPECT_EQ(strip->Height(), 120);
    const auto preview = LoadNamedPicture("frmPreview.picPreview#0");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Width(), 153);
    EXPECT_EQ(preview->Height(), 113);
}

}  // namespace
