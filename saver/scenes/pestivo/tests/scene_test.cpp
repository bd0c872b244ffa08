// The nuisance saver under the headless backend: its story as a trace of beats, sounds, voices
// and pauses on the virtual clock, and what reaches the screen where the pair covers フィッカ.

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

#include "platform/saver/saver.h"
#include "platform/sound/mci.h"
#include "saver/frame/tests/scene_testing.h"
#include "saver/scenes/pestivo/scene.h"

using namespace platform;
using namespace saver_testing;
using Result = Harness::Result;

namespace {

// One picture of the story: where フィッカ stood (if she was there), the pair's frame, and the
// pause after it (Sleep ms or Wait tenths as ms).
struct Beat {
    std::size_t index;  // of its DrawBackground in the trace
    std::int64_t ms;
    std::optional<SceneCall> fikka;
    int pair = -1;
    std::int64_t pause = 0;
};

class PestivoTest : public SaverSceneTest {
protected:
    void SetUp() override {
        SaverSceneTest::SetUp();
        Use({pestivo::InstallPictures, pestivo::MakeProfile, pestivo::NewBufferForTests});
    }
    std::vector<Beat> Beats() const {
        std::vector<Beat> out;
        for (std::size_t i = 0; i < trace.size(); ++i) {
            const SceneCall& c = trace[i];
            if (c.kind == Kind::Background) {
                out.push_back({i, c.ms});
            } else if (!out.empty() && c.kind == Kind::Sprite) {
                if (c.sheet == 0) out.back().fikka = c;
                else out.back().pair = c.frame;
            } else if (!out.empty() && (c.kind == Kind::Sleep || c.kind == Kind::Wait) && out.back().pause == 0) {
                out.back().pause = c.kind == Kind::Sleep ? c.amount : c.amount * 100;
            }
        }
        return out;
    }
    // The story's passes: each begins with the first beat after a Clear (or the very first).
    std::vector<std::size_t> PassStarts() const {
        std::vector<std::size_t> out;
        bool fresh = true;
        for (std::size_t i = 0; i < trace.size(); ++i) {
            if (trace[i].kind == Kind::Clear) fresh = true;
            if (fresh && trace[i].kind == Kind::Background) out.push_back(i), fresh = false;
        }
        return out;
    }
    // The beats of one pass grouped as the story has them: the runs of beats with フィッカ.
    struct Pass {
        std::vector<Beat> studying0, path0, path1, path2, standing, talking, path3;
    };
    static Pass Split(const std::vector<Beat>& beats, std::size_t talkPasses) {
        Pass p;
        std::size_t i = 0;
        auto take = [&](std::vector<Beat>& into, std::size_t n) {
            for (std::size_t k = 0; k < n && i < beats.size(); ++k) into.push_back(beats[i++]);
        };
        take(p.studying0, 23);
        take(p.path0, 29);
        i += 23;
        take(p.path1, 27);
        i += 23;
        take(p.path2, 24);
        take(p.standing, 23);
        take(p.talking, talkPasses);
        take(p.path3, 8);
        return p;
    }
    static std::int64_t PauseSum(const std::vector<Beat>& beats) {
        return std::accumulate(beats.begin(), beats.end(), std::int64_t(0),
                               [](std::int64_t s, const Beat& b) { return s + b.pause; });
    }
};

// フィッカ faces the way she moves on every step of the paths: the strip's frame shows her mouth
// on the side she goes to (left hops and runs in frames 0 and 1, right hops and the step back in
// frame 2), the side judged from where her mouth lies in the frame's head.
TEST_F(PestivoTest, SheFacesTheWaySheMovesOnEveryPathStep) {
    ASSERT_EQ(Run(36000), Result::Ended) << h.Problem();
    const Pass p = Split(Beats(), 0);
    const Picture strip = *LoadNamedPicture("frmImageBuffer.picChar#0");
    // +1 facing right, -1 facing left: her mouth right or left of the middle of her head (the
    // strip's ground is pure white, which no figure pixel has).
    const auto inside = [&](int frame, int x, int y) { return *strip.GetPixel(frame * 100 + x, y) != Color{255, 255, 255}; };
    const auto facing = [&](int frame) {
        int top = -1, bottom = -1;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 100; ++x)
                if (inside(frame, x, y)) top = top < 0 ? y : top, bottom = y;
        double head = 0, mouth = 0;
        int nHead = 0, nMouth = 0;
        for (int y = top; y <= top + (bottom - top) * 45 / 100; ++y)
            for (int x = 0; x < 100; ++x) {
                if (!inside(frame, x, y)) continue;
                head += x, ++nHead;
                const Color c = *strip.GetPixel(frame * 100 + x, y);
                if (c == Color{0xa8, 0x30, 0x40} || c == Color{0xf0, 0x80, 0x90}) mouth += x, ++nMouth;
            }
        EXPECT_GT(nMouth, 4) << "frame " << frame << ": her face does not show";
        return nMouth && mouth / nMouth > head / nHead ? 1 : -1;
    };
    int checked = 0;
    for (const auto* path : {&p.path0, &p.path1, &p.path2, &p.path3})
        for (std::size_t s = 1; s < path->size(); ++s) {
            const int dx = (*path)[s].fikka->x - (*path)[s - 1].fikka->x;
            if (dx == 0) continue;
            EXPECT_EQ(facing((*path)[s].fikka->frame), dx > 0 ? 1 : -1)
                << "frame " << (*path)[s].fikka->frame << " at x " << (*path)[s].fikka->x;
            ++checked;
        }
    EXPECT_EQ(checked, 28 + 26 + 23 + 7);
}

TEST_F(PestivoTest, ASilentPassTakes34700MsIn203Pictures) {
    ASSERT_EQ(Run(75000), Result::Ended) << h.Problem();
    const auto starts = PassStarts();
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(trace[starts[1]].ms - trace[starts[0]].ms, 34700);
    EXPECT_EQ(trace[starts[2]].ms - trace[starts[1]].ms, 34700);
    EXPECT_EQ(Count(Kind::Present, starts[0], starts[1]), 203u);
    EXPECT_EQ(PausedMs(starts[0], starts[1]), 34700);
    // The pass ends with the window cleared and two seconds of black.
    EXPECT_EQ(trace[starts[1] - 2].kind, Kind::Clear);
    EXPECT_EQ(trace[starts[1] - 1].amount, 20);
    EXPECT_TRUE(sink.Played().empty());  // missing sounds are silent
    EXPECT_EQ(Count(Kind::Reseed, 0, trace.size()), 0u);  // the same story every time
    // Every picture: the room, then フィッカ (when there), then the pair over her at (100, 110),
    // presented to (130, 125).
    for (std::size_t i = starts[0]; i < starts[1]; ++i) {
        if (trace[i].kind != Kind::Present) continue;
        EXPECT_EQ(std::tie(trace[i].x, trace[i].y, trace[i].width, trace[i].height),
                  std::make_tuple(130, 125, 380, 230));
        const SceneCall& pair = trace[i - 1];
        ASSERT_EQ(pair.kind, Kind::Sprite);
        EXPECT_EQ(std::tie(pair.sheet, pair.x, pair.y, pair.width), std::make_tuple(1, 100, 110, 180));
    }
}

TEST_F(PestivoTest, TheFourPathsWithTheirPausesFramesSoundsAndPairFrames) {
    ASSERT_EQ(Run(36000), Result::Ended) << h.Problem();
    const auto beats = Beats();
    const Pass p = Split(beats, 0);
    ASSERT_EQ(p.path3.size(), 8u);
    struct Path {
        const std::vector<Beat>& beats;
        std::size_t steps;
        std::int64_t pauses;
        std::pair<int, int> first, last;
    } paths[] = {
        {p.path0, 29, 1500, {380, -55}, {-100, -30}},
        {p.path1, 27, 1450, {-100, 0}, {380, 33}},
        {p.path2, 24, 1450, {380, 90}, {140, 90}},
        {p.path3, 8, 800, {90, 90}, {-100, 90}},
    };
    for (std::size_t n = 0; n < 4; ++n) {
        SCOPED_TRACE("path " + std::to_string(n));
        const auto& path = paths[n];
        ASSERT_EQ(path.beats.size(), path.steps);
        for (const Beat& b : path.beats) ASSERT_TRUE(b.fikka);
        EXPECT_EQ(PauseSum(path.beats), path.pauses);
        EXPECT_EQ(std::make_pair(path.beats.front().fikka->x, path.beats.front().fikka->y), path.first);
        EXPECT_EQ(std::make_pair(path.beats.back().fikka->x, path.beats.back().fikka->y), path.last);
    }
    // The pauses of 100 ms: path 0 at the table (220, 90), path 1 at its two landings' neighbours.
    EXPECT_EQ(p.path0[8].pause, 100);
    EXPECT_EQ(std::make_pair(p.path0[8].fikka->x, p.path0[8].fikka->y), std::make_pair(220, 90));
    EXPECT_EQ(p.path1[6].pause, 100);
    EXPECT_EQ(p.path1[20].pause, 100);
    EXPECT_EQ(p.path2[18].pause, 150);
    EXPECT_EQ(p.path2[23].pause, 200);
    // Her frames: 0 on path 0, 2 on path 1, 1 then 2 on path 2 (from step 19), 1 on path 3.
    for (const Beat& b : p.path0) EXPECT_EQ(b.fikka->frame, 0);
    for (const Beat& b : p.path1) EXPECT_EQ(b.fikka->frame, 2);
    for (std::size_t s = 0; s < 24; ++s) EXPECT_EQ(p.path2[s].fikka->frame, s < 19 ? 1 : 2) << s;
    for (const Beat& b : p.path3) EXPECT_EQ(b.fikka->frame, 1);
    // The pair: their frame switches after every fourth step (path 3: every second), from the
    // counter the phase before left: 0 after studying, 1 after a talk that never played.
    for (std::size_t s = 0; s < 29; ++s) EXPECT_EQ(p.path0[s].pair, int((s + 3) / 4 % 2)) << s;
    for (std::size_t s = 0; s < 27; ++s) EXPECT_EQ(p.path1[s].pair, 2 + int((s + 3) / 4 % 2)) << s;
    for (std::size_t s = 0; s < 8; ++s) EXPECT_EQ(p.path3[s].pair, 1 - int((s + 1) / 2 % 2)) << s;
    // The hops' sounds: 0511 after step 8 of path 0 and its pause, 0512 after step 21 of path 1.
    const std::size_t hop = IndexOf(Kind::PlayWave, "0511.wav"), hops = IndexOf(Kind::PlayWave, "0512.wav");
    EXPECT_EQ(trace[hop].ms, p.path0[8].ms + 100);
    EXPECT_GT(hop, p.path0[8].index);
    EXPECT_LT(hop, p.path0[9].index);
    EXPECT_GT(hops, p.path1[21].index);
    EXPECT_LT(hops, p.path1[22].index);
    // Standing at the table: 12 beats with Wait 5, 0514 before them and 0515 after the third;
    // then 11 beats with Wait 2, the last フィッカ 4 / pair 1.
    ASSERT_EQ(p.standing.size(), 23u);
    const int standing[][2] = {{3, 4}, {4, 5}, {4, 4}, {4, 5}, {4, 4}, {4, 5}, {4, 4}, {5, 5}, {5, 4}, {5, 5}, {5, 4}, {5, 5}};
    for (std::size_t k = 0; k < 23; ++k) {
        const Beat& b = p.standing[k];
        EXPECT_EQ(std::make_pair(b.fikka->x, b.fikka->y), std::make_pair(140, 90));
        const int f = k < 12 ? standing[k][0] : k < 22 ? 5 : 4, pair = k < 12 ? standing[k][1] : k < 22 ? int(k - 12) % 2 : 1;
        EXPECT_EQ(b.fikka->frame, f) << k;
        EXPECT_EQ(b.pair, pair) << k;
        EXPECT_EQ(b.pause, k < 12 ? 500 : 200) << k;
    }
    const std::size_t question = IndexOf(Kind::PlayWave, "0514.wav"), laugh = IndexOf(Kind::PlayWave, "0515.wav");
    EXPECT_LT(question, p.standing[0].index);
    EXPECT_GT(laugh, p.standing[2].index);
    EXPECT_LT(laugh, p.standing[3].index);
    EXPECT_EQ(trace[question].ms - p.path2.back().ms, 200 + 500);
}

class PestivoTalkTest : public PestivoTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PestivoTalkTest, TheTalksPassCountDecidesPathThreesFirstPairFrame) {
    const auto [voiceMs, passes] = GetParam();
    if (voiceMs > 0) Voice(516, voiceMs);
    ASSERT_EQ(Run(37000), Result::Ended) << h.Problem();
    const auto talk = Of(Kind::PlayVoice, "0516.wav");
    ASSERT_EQ(talk.size(), 1u);
    const Pass p = Split(Beats(), std::size_t(passes));
    ASSERT_EQ(p.path3.size(), 8u);
    ASSERT_EQ(p.talking.size(), std::size_t(passes));
    for (std::size_t k = 0; k < p.talking.size(); ++k) {
        EXPECT_EQ(p.talking[k].fikka->frame, 4);
        EXPECT_EQ(p.talking[k].pair, int(1 - k % 2));
        EXPECT_EQ(p.talking[k].pause, 200);
    }
    // An even number of passes (none included) leaves the counter at 1.
    EXPECT_EQ(p.path3.front().pair, passes % 2 == 0 ? 1 : 0);
    EXPECT_EQ(p.path3.front().ms - talk[0].ms, passes * 200 + 400);
}

INSTANTIATE_TEST_SUITE_P(VoiceLengths, PestivoTalkTest,
                         ::testing::Values(std::pair{0, 0}, std::pair{100, 1}, std::pair{300, 2}, std::pair{500, 3}));

TEST_F(PestivoTest, ThePairAndTheirTableCoverFikkaFromTheTableTopDown) {
    // At 19000 ms the first standing picture is on the screen: フィッカ frame 3 at (140, 90), the
    // pair in frame 4.
    Picture shown;
    ASSERT_EQ(Run(19050, [&](Harness& h) {
                  h.At(19000).Do([&] { shown = std::as_const(saver_frame::SaverForm()).Canvas(); });
              }),
              Result::Ended)
        << h.Problem();
    ASSERT_EQ(shown.Width(), 640);
    const Picture room = *LoadNamedPicture("frmImageBuffer.picBG");
    const Picture fikka = *LoadNamedPicture("frmImageBuffer.picChar#0");
    const Picture fikkaMask = *LoadNamedPicture("frmImageBuffer.picCharMask#0");
    const Picture pair = *LoadNamedPicture("frmImageBuffer.picChar#1");
    const Picture pairMask = *LoadNamedPicture("frmImageBuffer.picCharMask#1");
    const Color black{0, 0, 0};
    // The table's top: the first row of the pair's frame where its mask covers all of フィッカ's
    // columns; she shows only above it.
    int tableTop = -1;
    for (int y = 0; y < 120 && tableTop < 0; ++y) {
        bool covered = true;
        for (int x = 40; x < 140 && covered; ++x) covered = pairMask.GetPixel(4 * 180 + x, y) == black;
        if (covered) tableTop = y;
    }
    ASSERT_GE(tableTop, 40) << "the table stands too high";
    ASSERT_LE(tableTop, 90) << "the table does not cover her legs";
    for (int y = tableTop; y < 120; ++y)
        for (int x = 40; x < 140; ++x)
            ASSERT_EQ(pairMask.GetPixel(4 * 180 + x, y), black) << "she shows below the table top at row " << y;
    // Probes: below the table top the screen shows the pair's picture, not hers; above it, at a
    // pixel of her figure that the pair leaves free, her own.
    const int sx = 130 + 100, sy = 125 + 110;  // the pair's frame on the screen
    int probes = 0;
    for (int y = tableTop; y < 120; y += 7)
        for (int x = 40; x < 140; x += 9) {
            EXPECT_EQ(shown.GetPixel(sx + x, sy + y), pair.GetPixel(4 * 180 + x, y));
            ++probes;
        }
    EXPECT_GT(probes, 20);
    bool found = false;
    for (int y = 0; y < tableTop && !found; ++y)
        for (int x = 40; x < 140 && !found; ++x) {
            const int fx = x - 40, fy = y + 20;  // the same point in フィッカ's frame at (140, 90)
            if (pairMask.GetPixel(4 * 180 + x, y) == black || fikkaMask.GetPixel(3 * 100 + fx, fy) != black) continue;
            if (fikka.GetPixel(3 * 100 + fx, fy) == room.GetPixel(140 + fx, 90 + fy)) continue;
            EXPECT_EQ(shown.GetPixel(sx + x, sy + y), fikka.GetPixel(3 * 100 + fx, fy));
            found = true;
        }
    EXPECT_TRUE(found) << "フィッカ does not show above the table";
    // Outside the scene box the screen stays black.
    EXPECT_EQ(shown.GetPixel(129, 200), black);
    EXPECT_EQ(shown.GetPixel(510, 354), black);
    EXPECT_EQ(shown.GetPixel(130, 125), room.GetPixel(0, 0));
}

TEST_F(PestivoTest, InputDuringHerQuestionWaitsForItsEndAndTheNextEventPoint) {
    // The question 0513 plays from 18200 ms for one second, with picture and input frozen.
    Voice(513, 1000);
    ASSERT_EQ(Run(30000, [](Harness& h) { h.At(18400).KeyDown(saver_frame::SaverForm(), 'X'); }), Result::Ended)
        << h.Problem();
    const auto question = Of(Kind::PlayVoice, "0513.wav");
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(question[0].ms, 18200);
    EXPECT_EQ(Of(Kind::VoicePoll).back().ms, 19200);
    EXPECT_EQ(trace.back().kind, Kind::Wait);
    EXPECT_EQ(trace.back().amount, 5);
    EXPECT_EQ(h.Clock().MonotonicMs(), 19300);
    EXPECT_FALSE(saver::ScreenSaverRunning());
    EXPECT_EQ(sink.PlayedOn(MciChannel("wavefiles")).at(0).EndMs(), 19200);
}

TEST_F(PestivoTest, InputDuringAStudyingPauseEndsAtTheNextPicture) {
    ASSERT_EQ(Run(5000, [](Harness& h) { h.At(1250).KeyDown(saver_frame::SaverForm(), 'X'); }), Result::Ended)
        << h.Problem();
    EXPECT_EQ(trace.back().kind, Kind::Background);
    EXPECT_EQ(trace.back().ms, 1400);
    EXPECT_EQ(h.Clock().MonotonicMs(), 1400);
}

TEST_F(PestivoTest, ProfileTableAndPictures) {
    const auto& p = saver_frame::Profile();
    EXPECT_EQ(p.key, "TAVISCR5");
    EXPECT_EQ(p.title, "ペスティヴォ");
    EXPECT_EQ(p.previewCaption, "ペスティヴォ\u3000Preview");
    pestivo::BuildHopPaths();
    // Steps beyond a path's length are zero.
    for (int path = 0; path < 4; ++path)
        for (int s = pestivo::kHopPathLength[path]; s < 29; ++s) {
            const auto& step = pestivo::HopPathTable[path][s];
            EXPECT_EQ(std::tie(step.x, step.y, step.pause), std::make_tuple(0, 0, 0));
        }
    const struct {
        const char* name;
        int w, h;
    } pictures[] = {
        {"frmImageBuffer.picBG", 380, 230},          {"frmImageBuffer.picChar#0", 600, 120},
        {"frmImageBuffer.picChar#1", 1080, 120},     {"frmImageBuffer.picCharMask#0", 600, 120},
        {"frmImageBuffer.picCharMask#1", 1080, 120}, {"frmPreview.picPreview#0", 153, 113},
    };
    for (const auto& c : pictures) {
        const auto pic = LoadNamedPicture(c.name);
        ASSERT_TRUE(pic) << c.name;
        EXPECT_EQ(std::make_pair(pic->Width(), pic->Height()), std::make_pair(c.w, c.h)) << c.name;
    }
}

}  // namespace
