// The falling-heroine saver under the headless backend: its story as a trace of drawing, sound,
// voice and pause calls on the virtual clock, with the random numbers scripted per test.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/saver/saver.h"
#include "platform/sound/mci.h"
#include "platform/time/random.h"
#include "saver/frame/tests/scene_testing.h"
#include "saver/scenes/fikkaro/scene.h"

using namespace platform;
using namespace saver_testing;
using Result = Harness::Result;

namespace {

const double kJustBelowOne = std::nextafter(1.0, 0.0);

class FikkaroTest : public SaverSceneTest {
protected:
    void SetUp() override {
        SaverSceneTest::SetUp();
        Use({fikkaro::InstallPictures, fikkaro::MakeProfile, fikkaro::NewBufferForTests});
    }
    // Where each pass begins: its opening Wait 10.
    std::vector<std::size_t> PassStarts() const {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < trace.size(); ++i)
            if (trace[i].kind == Kind::Wait && trace[i].amount == 10) out.push_back(i);
        return out;
    }
    // The unmasked frames drawn between two indices.
    std::vector<SceneCall> Frames(std::size_t from, std::size_t to) const {
        std::vector<SceneCall> out;
        for (std::size_t i = from; i < std::min(to, trace.size()); ++i)
            if (trace[i].kind == Kind::Sprite) out.push_back(trace[i]);
        return out;
    }
};

TEST_F(FikkaroTest, TheDropFallsUnderGravityIn27PicturesThenShowsBlack) {
    // Drop; x = Int(0.999 x 55) x 10 = 540; peek at (270, 180); line 0500; run off left.
    Draws({0.2, 0.999, 0.5, 0.5, 0.0, 0.0});
    Picture shown;
    ASSERT_EQ(Run(8000, [&](Harness& h) {
                  // At 1200 ms the fifth picture (y = -104) is on the screen.
                  h.At(1200).Do([&] { shown = std::as_const(saver_frame::SaverForm()).Canvas(); });
              }),
              Result::Ended)
        << h.Problem();
    const std::size_t sound = IndexOf(Kind::PlayWave, "0499.wav");
    const std::size_t peek = IndexOf(Kind::Sprite, {}, sound);
    ASSERT_LT(peek, trace.size());
    std::size_t end = sound;
    std::vector<int> ys;
    for (std::size_t i = sound; i < trace.size() && !(trace[i].kind == Kind::Wait && trace[i].amount == 30); ++i) {
        end = i;
        if (trace[i].kind != Kind::Sprite) continue;
        EXPECT_EQ(trace[i].frame, 0);
        EXPECT_EQ(trace[i].x, 540);
        EXPECT_FALSE(trace[i].masked);
        ys.push_back(trace[i].y);
    }
    ASSERT_EQ(ys.size(), 28u);
    // y = i x i x 9.8 x 0.2 / 2 - 120, halves to even: -95.5, 100.5 and 492.5 give -96, 100, 492.
    EXPECT_EQ(ys[0], -120);
    EXPECT_EQ(ys[5], -96);
    EXPECT_EQ(ys[15], 100);
    EXPECT_EQ(ys[25], 492);
    EXPECT_EQ(ys[26], 542);
    EXPECT_EQ(ys[27], 555);  // the last picture below the screen
    EXPECT_EQ(Count(Kind::Sleep, sound, end + 1), 27u);
    EXPECT_EQ(Count(Kind::Present, sound, end + 1), 28u);
    const auto pictures = Of(Kind::Present);
    EXPECT_EQ(pictures[27].ms - pictures[0].ms, 1080);
    EXPECT_EQ(pictures[0].width, 680);  // the whole off-screen picture to the screen's corner
    EXPECT_EQ(pictures[0].x, 0);
    // One reseed before x, none before the entry's draw.
    EXPECT_EQ(Count(Kind::Reseed, 0, sound), 0u);
    EXPECT_EQ(Count(Kind::Reseed, sound, end), 1u);
    // The screen at 1200 ms: the figure's lowest 16 rows at the top, black around.
    ASSERT_EQ(shown.Width(), 640);
    const Picture strip = *LoadNamedPicture("frmImageBuffer.picChar#0");
    int same = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 100; ++x) same += shown.GetPixel(540 + x, y) == strip.GetPixel(x, 104 + y);
    EXPECT_EQ(same, 1600);
    EXPECT_EQ(shown.GetPixel(539, 5), (Color{0, 0, 0}));
    EXPECT_EQ(shown.GetPixel(560, 16), (Color{0, 0, 0}));
}

TEST_F(FikkaroTest, TheBounceCrossesInQuarterCirclesWithASoundAtEveryTouch) {
    // Three passes of bounces, B = 280 and R = 150, 200, 250; each leaves by waving from (0, 0).
    const struct {
        double r;
        int radius;
        std::size_t pictures, touches;
    } cases[] = {{0.0, 150, 66, 2}, {0.46, 200, 55, 2}, {0.95, 250, 38, 1}};
    std::vector<double> draws;
    for (const auto& c : cases) draws.insert(draws.end(), {0.9, 0.5, c.r, 0.0, 0.0, 0.0, 0.5});
    Draws(draws);
    // In the middle of the first bounce: the window shows the last frame drawn and black elsewhere.
    Picture shown;
    SceneCall last{};
    ASSERT_EQ(Run(90000, [&](Harness& h) {
                  h.At(2333).Do([&] {
                      shown = std::as_const(saver_frame::SaverForm()).Canvas();
                      for (auto it = trace.rbegin(); it != trace.rend(); ++it)
                          if (it->kind == Kind::Sprite) { last = *it; break; }
                  });
              }),
              Result::Ended)
        << h.Problem();
    ASSERT_EQ(last.kind, Kind::Sprite);
    const Picture strip = *LoadNamedPicture("frmImageBuffer.picChar#0");
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inFrame = x >= last.x && x < last.x + 100 && y >= last.y && y < last.y + 120;
            const Color want = inFrame ? *strip.GetPixel(last.frame * 100 + x - last.x, y - last.y) : Color{0, 0, 0};
            wrong += shown.GetPixel(x, y) != want;
        }
    EXPECT_EQ(wrong, 0) << "frame " << last.frame << " at " << last.x << ", " << last.y;
    const auto starts = PassStarts();
    ASSERT_GE(starts.size(), 4u);
    for (std::size_t n = 0; n < 3; ++n) {
        const auto& c = cases[n];
        SCOPED_TRACE(c.radius);
        const std::size_t from = IndexOf(Kind::PlayWave, "0507.wav", starts[n]);
        std::size_t to = from;
        while (to < trace.size() && !(trace[to].kind == Kind::Wait && trace[to].amount == 30)) ++to;
        ASSERT_LT(to, starts[n + 1]);
        const auto frames = Frames(from, to);
        EXPECT_EQ(frames.size(), c.pictures);
        EXPECT_EQ(Count(Kind::PlayWave, from, to), 1 + c.touches);
        EXPECT_EQ(Count(Kind::Reseed, starts[n], from), 2u);
        // From the top of an arc at the left edge to fully off the right edge.
        EXPECT_EQ(frames.front().x, 0);
        EXPECT_EQ(frames.front().y, 280 - c.radius);
        EXPECT_EQ(frames.front().frame, 6);
        EXPECT_GE(frames.back().x, 640);
        // At each touch of the base line: the sound, the pose switched and drawn at the last place
        // with the new height, then the step itself without a pause between.
        std::int16_t pose = 6;
        for (std::size_t i = from + 1; i < to; ++i) {
            if (trace[i].kind != Kind::PlayWave) continue;
            EXPECT_TRUE(trace[i].file.ends_with("/0504.wav"));
            pose = pose == 6 ? 7 : 6;
            const SceneCall* before = nullptr;
            for (std::size_t j = i; j-- > from;)
                if (trace[j].kind == Kind::Sprite) { before = &trace[j]; break; }
            ASSERT_NE(before, nullptr);
            const std::size_t touch = IndexOf(Kind::Sprite, {}, i), next = IndexOf(Kind::Sprite, {}, touch + 1);
            EXPECT_EQ(trace[touch].frame, pose);
            EXPECT_EQ(trace[touch].x, before->x);
            EXPECT_EQ(trace[touch].y, 280);
            EXPECT_EQ(trace[next].frame, pose);
            EXPECT_EQ(Count(Kind::Sleep, touch, next), 0u);
        }
    }
}

TEST_F(FikkaroTest, TheThreeLeavings) {
    // Drop at x 0 each time; peeks at x 0, 540, 300 and 540; leavings 0, 0, 1 and 2.
    const double x540 = 0.9999;
    Draws({0.0, 0.0, 0.0, 0.0, 0.0, 0.0,     // run off left from 0
           0.0, 0.0, x540, 0.0, 0.0, 0.0,    // run off left from 540
           0.0, 0.0, 0.556, 0.0, 0.0, 0.34,  // wave
           0.0, 0.0, x540, 0.0, 0.0, 0.7});  // slide off right from 540
    ASSERT_EQ(Run(120000), Result::Ended) << h.Problem();
    const auto starts = PassStarts();
    ASSERT_GE(starts.size(), 5u);
    const auto after = [&](std::size_t pass, const char* file) {
        const std::size_t from = IndexOf(Kind::PlayWave, file, starts[pass]);
        EXPECT_LT(from, starts[pass + 1]) << file;
        return Frames(from, starts[pass + 1]);
    };
    // Running left: groups of four pictures 20 pixels apart, until a group ends at -100 or less.
    for (std::size_t pass : {0u, 1u}) {
        const auto run = after(pass, "0505.wav");
        const std::size_t groups = pass == 0 ? 2 : 8;
        ASSERT_EQ(run.size(), groups * 4);
        EXPECT_EQ(run.back().x, pass == 0 ? -160 : 540 - 160 * 4);
        const int frames[] = {3, 4, 3, 5};
        for (std::size_t i = 0; i < run.size(); ++i) EXPECT_EQ(run[i].frame, frames[i % 4]);
    }
    // The line before running: 0503 with the leaping picture at the peeking place.
    const std::size_t bye = IndexOf(Kind::PlayVoice, "0503.wav", starts[0]);
    EXPECT_EQ(trace[IndexOf(Kind::Sprite, {}, bye)].frame, 0);
    // Waving: 22 pictures three tenths apart, 0509 at the fifth round, then the window cleared.
    const auto wave = after(2, "0508.wav");
    ASSERT_EQ(wave.size(), 22u);
    EXPECT_EQ(wave[0].x, 300);
    for (std::size_t i = 0; i < wave.size(); ++i) EXPECT_EQ(wave[i].frame, i % 2 ? 9 : 8);
    const std::size_t second = IndexOf(Kind::PlayWave, "0509.wav", starts[2]);
    EXPECT_EQ(Count(Kind::Sprite, IndexOf(Kind::PlayWave, "0508.wav", starts[2]), second), 8u);
    EXPECT_EQ(Count(Kind::Clear, starts[2], starts[3]), 2u);
    // Sliding right from 540: pictures at 560 to 680, 200 ms apart, switching between 10 and 11.
    const auto slide = after(3, "0510.wav");
    ASSERT_EQ(slide.size(), 7u);
    for (std::size_t i = 0; i < slide.size(); ++i) {
        EXPECT_EQ(slide[i].x, 560 + 20 * int(i));
        EXPECT_EQ(slide[i].frame, i % 2 ? 11 : 10);
    }
}

TEST_F(FikkaroTest, RandomRangesAtTheirEnds) {
    // All draws 0, then all draws just below 1.
    std::vector<double> draws(6, 0.0);
    draws.insert(draws.end(), 7, kJustBelowOne);
    Draws(draws, 0.5);
    ASSERT_EQ(Run(60000), Result::Ended) << h.Problem();
    const auto starts = PassStarts();
    ASSERT_GE(starts.size(), 3u);
    // r = 0: the drop at x 0, the peek at (0, 0), line 0500, running off to the left.
    EXPECT_LT(IndexOf(Kind::PlayWave, "0499.wav", starts[0]), starts[1]);
    EXPECT_EQ(trace[IndexOf(Kind::Sprite, {}, starts[0])].x, 0);
    const auto voices0 = Of(Kind::PlayVoice);
    ASSERT_GE(voices0.size(), 2u);
    EXPECT_TRUE(voices0[0].file.ends_with("/0500.wav"));
    EXPECT_TRUE(voices0[1].file.ends_with("/0503.wav"));
    const std::size_t peek0 = IndexOf(Kind::Reseed, {}, IndexOf(Kind::Wait, {}, IndexOf(Kind::PlayWave, "0499.wav")) );
    const auto peekFrame0 = trace[IndexOf(Kind::Sprite, {}, peek0)];
    EXPECT_EQ(std::tie(peekFrame0.x, peekFrame0.y, peekFrame0.frame), std::make_tuple(0, 0, 1));
    // r just below 1: the bounce with B 410 and R 250, the peek at (540, 360), line 0502,
    // sliding off to the right.
    const std::size_t bounce = IndexOf(Kind::PlayWave, "0507.wav", starts[1]);
    ASSERT_LT(bounce, starts[2]);
    const auto first = trace[IndexOf(Kind::Sprite, {}, bounce)];
    EXPECT_EQ(first.y, 410 - 250);
    const std::size_t peek1 = IndexOf(Kind::Reseed, {}, IndexOf(Kind::Wait, {}, bounce));
    const auto peekFrame1 = trace[IndexOf(Kind::Sprite, {}, peek1)];
    EXPECT_EQ(std::tie(peekFrame1.x, peekFrame1.y, peekFrame1.frame), std::make_tuple(540, 360, 1));
    EXPECT_TRUE(trace[IndexOf(Kind::PlayVoice, {}, peek1)].file.ends_with("/0502.wav"));
    EXPECT_LT(IndexOf(Kind::PlayWave, "0510.wav", peek1), starts[2]);
    // Reseeds: one per pass for the drop, two for the bounce, three for the peek and the line.
    EXPECT_EQ(Count(Kind::Reseed, starts[0], starts[1]), 4u);
    EXPECT_EQ(Count(Kind::Reseed, starts[1], starts[2]), 5u);
}

TEST_F(FikkaroTest, ASilentPassTakes14130MsAndPlaysNothing) {
    Draws({}, 0.0);  // drop at x 0, peek at (0, 0), run off left in two groups
    ASSERT_EQ(Run(45000), Result::Ended) << h.Problem();
    const auto starts = PassStarts();
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(trace[starts[1]].ms - trace[starts[0]].ms, 14130);
    EXPECT_EQ(trace[starts[2]].ms - trace[starts[1]].ms, 14130);
    EXPECT_EQ(PausedMs(starts[0], starts[1]), 14130);
    // 28 drop pictures, 2 peeking, 1 with the goodbye line, 8 running.
    EXPECT_EQ(Count(Kind::Present, starts[0], starts[1]), 39u);
    EXPECT_EQ(trace[starts[1] - 1].kind, Kind::Clear);
    // Missing sounds stay silent: nothing reached the sink, no default sound.
    EXPECT_TRUE(sink.Played().empty());
    const auto waves = Of(Kind::PlayWave);
    ASSERT_FALSE(waves.empty());
    for (const auto& w : waves) EXPECT_EQ(w.amount, 1);
}

TEST_F(FikkaroTest, InputDuringTheLineWaitsForItsEndAndTheNextEventPoint) {
    // Drop at x 0, peek at (0, 0) at 5080 and 5330, line 0500 from 5830 to 6830.
    Voice(500, 1000);
    Draws({}, 0.0);
    ASSERT_EQ(Run(20000, [](Harness& h) { h.At(6000).KeyDown(saver_frame::SaverForm(), 'X'); }), Result::Ended)
        << h.Problem();
    const auto voice = Of(Kind::PlayVoice, "0500.wav");
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_EQ(voice[0].ms, 5830);
    // Polled at once and at its end with nothing drawn; the key is taken by Wait 25 after its
    // first tenth.
    const auto polls = Of(Kind::VoicePoll);
    EXPECT_EQ(polls.size(), 2u);
    EXPECT_EQ(polls.back().ms, 6830);
    EXPECT_EQ(trace.back().kind, Kind::Wait);
    EXPECT_EQ(trace.back().amount, 25);
    EXPECT_EQ(h.Clock().MonotonicMs(), 6930);
    EXPECT_FALSE(saver::ScreenSaverRunning());
    const auto played = sink.PlayedOn(MciChannel("wavefiles"));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].EndMs(), 6830);  // heard to its end
}

TEST_F(FikkaroTest, ProfileAndPictures) {
    const auto& p = saver_frame::Profile();
    EXPECT_EQ(p.key, "TAVISCR4");
    EXPECT_EQ(p.title, "フィッカ");
    EXPECT_EQ(p.previewCaption, "フィッカ\u3000Preview");
    const auto strip = LoadNamedPicture("frmImageBuffer.picChar#0");
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->Width(), 1200);
    EXPECT_EQ(strip->Height(), 120);
    EXPECT_EQ(strip->GetPixel(0, 0), (Color{0, 0, 0}));  // on black
    const auto preview = LoadNamedPicture("frmPreview.picPreview#0");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Width(), 153);
    EXPECT_EQ(preview->Height(), 113);
}

}  // namespace
