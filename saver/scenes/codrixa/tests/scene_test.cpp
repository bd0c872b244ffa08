// The hacking saver under the headless backend: its story as a trace of drawing, sound and pause
// calls on the virtual clock, with voices made for each test (or none at all).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/saver/saver.h"
#include "platform/sound/mci.h"
#include "saver/frame/tests/scene_testing.h"
#include "saver/scenes/codrixa/scene.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace saver_testing;
using Result = Harness::Result;

namespace {

class CodrixaTest : public SaverSceneTest {
protected:
    void SetUp() override {
        SaverSceneTest::SetUp();
        Use({codrixa::InstallPictures, codrixa::MakeProfile, codrixa::NewBufferForTests});
    }
    // Runs the saver until virtual time `untilMs`.
    void RunUntil(std::int64_t untilMs) { ASSERT_EQ(Run(untilMs), Result::Ended) << h.Problem(); }
    // Indices of the trace entries of a kind (optionally only those of one file).
    std::vector<std::size_t> Find(Kind kind, const std::string& fileEnd = {}) const {
        std::vector<std::size_t> out;
        for (std::size_t i = IndexOf(kind, fileEnd); i < trace.size(); i = IndexOf(kind, fileEnd, i + 1))
            out.push_back(i);
        return out;
    }
    // The first call of each story: the story's first DrawBackground after a Wait that ends the
    // previous one (or the very first).
    std::vector<std::size_t> StoryStarts() const {
        std::vector<std::size_t> out;
        bool fresh = true;
        for (std::size_t i = 0; i < trace.size(); ++i) {
            if (trace[i].kind == Kind::Clear) fresh = true;
            if (fresh && trace[i].kind == Kind::Background) {
                out.push_back(i);
                fresh = false;
            }
        }
        return out;
    }
};

TEST_F(CodrixaTest, TypingPhaseIs61PicturesIn7200MsWithTheTypingSoundEvery2400Ms) {
    Voice(517, 1800);
    RunUntil(8000);
    const auto voices = Find(Kind::PlayVoice);
    ASSERT_FALSE(voices.empty());
    const std::size_t first = Find(Kind::Background).at(0);
    EXPECT_EQ(Count(Kind::Present, 0, voices[0]), 61u);
    EXPECT_EQ(trace[voices[0]].ms - trace[first].ms, 7200);
    EXPECT_TRUE(trace[voices[0]].file.ends_with("/taviwav/0518.wav"));
    // The typing sound: asynchronous, at rounds 0, 8 and 16.
    std::vector<std::int64_t> typing;
    for (std::size_t i : Find(Kind::PlayWave, "0517.wav")) typing.push_back(trace[i].ms - trace[first].ms);
    EXPECT_EQ(typing, (std::vector<std::int64_t>{0, 2400, 4800}));
    const auto played = sink.PlayedOn(kSimpleSoundChannel);
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[1].startMs - played[0].startMs, 2400);
    // The girl blinks (frame 1) six times: twice at rounds 3, 11, 19 and at rounds 7, 15, 23.
    int blinks = 0;
    for (std::size_t i = 0; i < voices[0]; ++i)
        if (trace[i].kind == Kind::Sprite && trace[i].sheet == 1 && trace[i].frame == 1) ++blinks;
    EXPECT_EQ(blinks, 6);
}

TEST_F(CodrixaTest, WithNoVoicesAPassTakes21950MsAndRepeats) {
    RunUntil(50000);
    const auto starts = StoryStarts();
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(trace[starts[1]].ms - trace[starts[0]].ms, 21950);
    EXPECT_EQ(trace[starts[2]].ms - trace[starts[1]].ms, 21950);
    // One pass: 61 typing pictures and 40 after the lines, the twelve voices in order, then the
    // window cleared and two seconds of black.
    EXPECT_EQ(Count(Kind::Present, starts[0], starts[1]), 101u);
    std::vector<std::string> asked;
    for (std::size_t i = starts[0]; i < starts[1]; ++i)
        if (trace[i].kind == Kind::PlayVoice) asked.push_back(fs::path(trace[i].file).filename());
    EXPECT_EQ(asked, (std::vector<std::string>{"0518.wav", "0519.wav", "0520.wav", "0521.wav", "0522.wav",
                                               "0523.wav", "0524.wav", "0525.wav", "0526.wav", "0527.wav",
                                               "0528.wav", "0529.wav"}));
    const SceneCall& clear = trace[starts[1] - 2];
    EXPECT_EQ(clear.kind, Kind::Clear);
    EXPECT_EQ(trace[starts[1] - 1].kind, Kind::Wait);
    EXPECT_EQ(trace[starts[1] - 1].amount, 20);
    EXPECT_EQ(trace[starts[1]].ms - clear.ms, 2000);
    // A missing typing sound is silent: no default sound in its place.
    EXPECT_TRUE(sink.Played().empty());
}

TEST_F(CodrixaTest, EveryBeatDrawsBackgroundHackerGirlThenPresents) {
    Voice(520, 900);
    Voice(526, 500);
    RunUntil(30000);
    std::size_t beats = 0;
    for (std::size_t i = 0; i + 3 < trace.size(); ++i) {
        if (trace[i].kind != Kind::Background) continue;
        ++beats;
        const auto& hacker = trace[i + 1];
        const auto& girl = trace[i + 2];
        ASSERT_EQ(hacker.kind, Kind::Sprite) << i;
        EXPECT_EQ(std::tie(hacker.sheet, hacker.x, hacker.y), std::make_tuple(0, 70, 130)) << i;
        ASSERT_EQ(girl.kind, Kind::Sprite) << i;
        EXPECT_EQ(std::tie(girl.sheet, girl.x, girl.y), std::make_tuple(1, 230, 130)) << i;
        EXPECT_EQ(trace[i + 3].kind, Kind::Present) << i;
        EXPECT_LT(hacker.frame, 10);
        EXPECT_LT(girl.frame, 14);
    }
    EXPECT_GT(beats, 120u);
    // What reached the screen: the scene box holds the background with the figures on it.
    const Picture& screen = std::as_const(saver_frame::SaverForm()).Canvas();
    const Picture bg = *LoadNamedPicture("frmImageBuffer.picBG");
    EXPECT_EQ(screen.GetPixel(140 + 5, 110 + 5), bg.GetPixel(5, 5));
    EXPECT_EQ(screen.GetPixel(139, 300), (Color{0, 0, 0}));
    int changed = 0;
    for (int y = 130; y < 250; ++y)
        for (int x = 70; x < 130; ++x)
            if (screen.GetPixel(140 + x, 110 + y) != bg.GetPixel(x, y)) ++changed;
    EXPECT_GT(changed, 1500);  // the hacker stands there
}

TEST_F(CodrixaTest, TalkingLoopRunsOnePassPerPollThatFindsTheVoicePlaying) {
    // Line 1's pass is four beats of 100 ms, line 3's two beats of 200 ms: a voice of
    // k x 400 - 200 ms is found playing by exactly k polls.
    struct Case {
        const char* file;
        const char* next;
        int passes;  // -1: no file
        std::size_t beatsPerPass, beatsAfter;
    } cases[] = {
        {"0518.wav", "0519.wav", -1, 4, 3}, {"0518.wav", "0519.wav", 1, 4, 3},
        {"0518.wav", "0519.wav", 3, 4, 3},  {"0520.wav", "0521.wav", 2, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " x" + std::to_string(c.passes));
        TearDown();
        SetUp();
        if (c.passes >= 0) Voice(std::stoi(c.file), c.passes * 400 - 200);
        {
            Harness local;
            local.Do([] { saver_frame::modSaverStart::Main("/s"); }).At(12000).Do([] { End(); });
            trace.clear();
            saver_frame::SetSceneObserver([&](const SceneCall& call) { trace.push_back(call); });
            ASSERT_EQ(local.Run(), Result::Ended) << local.Problem();
        }
        const auto from = Find(Kind::PlayVoice, c.file), to = Find(Kind::PlayVoice, c.next);
        ASSERT_FALSE(from.empty());
        ASSERT_FALSE(to.empty());
        const std::size_t passes = std::size_t(std::max(c.passes, 0));
        EXPECT_EQ(Count(Kind::Present, from[0], to[0]), passes * c.beatsPerPass + c.beatsAfter);
        // The loop stops within one pass of the voice's end.
        if (c.passes > 0) {
            const auto played = sink.PlayedOn(MciChannel("wavefiles"));
            ASSERT_FALSE(played.empty());
            const std::int64_t quiet = played[0].EndMs();
            std::int64_t lastTalk = 0;
            for (std::size_t i = from[0]; i < to[0] && trace[i].ms <= quiet + 400; ++i) lastTalk = trace[i].ms;
            EXPECT_LE(lastTalk - quiet, 400);
        }
    }
}

TEST_F(CodrixaTest, AKeyDuringASleepEndsTheSaverAtTheNextBeat) {
    // The first beat comes at once, the second after 100 ms: a key at 50 ms waits for it.
    h.Do([] { saver_frame::modSaverStart::Main("/s"); });
    h.At(50).KeyDown(saver_frame::SaverForm(), 'X');
    ASSERT_EQ(h.Run(), Result::Ended) << h.Problem();
    ASSERT_GE(trace.size(), 5u);
    EXPECT_EQ(trace.back().kind, Kind::Background);
    EXPECT_EQ(trace.back().ms - trace.front().ms, 100);
    EXPECT_EQ(h.Clock().MonotonicMs() - trace.front().ms, 100);
    EXPECT_FALSE(saver::ScreenSaverRunning());
}

TEST_F(CodrixaTest, PicturesHaveTheirSizesAndTheSettingsAndPreviewAreTheSavers) {
    struct Case {
        const char* name;
        int w, h;
    } cases[] = {
        {"frmImageBuffer.picBG", 360, 260},          {"frmImageBuffer.picChar#0", 600, 120},
        {"frmImageBuffer.picChar#1", 840, 120},      {"frmImageBuffer.picCharMask#0", 600, 120},
        {"frmImageBuffer.picCharMask#1", 840, 120},  {"frmPreview.picPreview#0", 153, 113},
    };
    for (const auto& c : cases) {
        const auto pic = LoadNamedPicture(c.name);
        ASSERT_TRUE(pic) << c.name;
        EXPECT_EQ(pic->Width(), c.w) << c.name;
        EXPECT_EQ(pic->Height(), c.h) << c.name;
    }
    const auto& p = saver_frame::Profile();
    EXPECT_EQ(p.key, "TAVISCR6");
    EXPECT_EQ(p.title, "コドリクサ");
    EXPECT_EQ(p.previewCaption, "コドリクサ\u3000Preview");
    EXPECT_EQ(p.sceneBox.x, 140);
    EXPECT_EQ(p.sceneBox.y, 110);
}

}  // namespace
