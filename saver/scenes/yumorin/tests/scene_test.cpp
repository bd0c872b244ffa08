// The bath saver under the headless backend: its story as a trace of frames, sprites, voices and
// pauses on the virtual clock, both endings against their golden traces, and what reaches the
// screen while ペルノ is animated at the side.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/saver/saver.h"
#include "platform/sound/mci.h"
#include "platform/time/random.h"
#include "saver/frame/tests/scene_testing.h"
#include "saver/scenes/yumorin/scene.h"

using namespace platform;
using namespace saver_testing;
using Result = Harness::Result;

namespace {

constexpr std::int64_t kPassA = 55000, kPassB = 54250;

class YumorinTest : public SaverSceneTest {
protected:
    void SetUp() override {
        SaverSceneTest::SetUp();
        Use({yumorin::InstallPictures, yumorin::MakeProfile, yumorin::NewBufferForTests});
    }

    // The trace as text: one line per picture (its sprites and where it went), per voice, sound,
    // poll answer, pause, reseed and clear, with its time.
    std::string TraceText(std::size_t from, std::size_t to) const {
        std::ostringstream out;
        std::string sprites;
        auto file = [](const std::string& f) { return f.substr(f.rfind('/') + 1); };
        for (std::size_t i = from; i < std::min(to, trace.size()); ++i) {
            const SceneCall& c = trace[i];
            switch (c.kind) {
                case Kind::Background: sprites = "bg"; break;
                case Kind::Sprite:
                    sprites += " " + std::to_string(c.sheet) + "/" + std::to_string(c.frame) + "@" + std::to_string(c.x) +
                               "," + std::to_string(c.y);
                    break;
                case Kind::Present:
                    out << c.ms << " present " << c.x << "," << c.y << " " << c.width << "x" << c.height << " src "
                        << c.srcX << "," << c.srcY << ":" << (sprites.empty() ? "" : " ") << sprites << "\n";
                    sprites.clear();
                    break;
                case Kind::Sleep: out << c.ms << " sleep " << c.amount << "\n"; break;
                case Kind::PlayWave: out << c.ms << " wave " << file(c.file) << " " << c.amount << "\n"; break;
                case Kind::PlayVoice: out << c.ms << " voice " << file(c.file) << "\n"; break;
                case Kind::VoicePoll:
                    out << c.ms << " poll " << (c.answer ? (*c.answer ? "playing" : "stopped") : "failed") << "\n";
                    break;
                case Kind::Reseed: out << c.ms << " reseed\n"; break;
                case Kind::Clear: out << c.ms << " clear\n"; break;
                default: out << c.ms << " other " << int(c.kind) << "\n"; break;
            }
        }
        if (!sprites.empty()) out << "composed: " << sprites << "\n";
        return out.str();
    }

    // Index of the first call of the n-th pass (0: the first): each pass ends with the clear and
    // 20 pauses of 100 ms.
    std::size_t PassStart(int n) const {
        std::size_t i = 0;
        for (int k = 0; k < n; ++k) i = IndexOf(Kind::Clear, {}, i) + 21;
        return std::min(i, trace.size());
    }

    // The sprites of sheet `sheet` drawn in full frames from `from` on, in order.
    std::vector<SceneCall> SpritesOf(int sheet, int frame, std::size_t from, std::size_t to) const {
        std::vector<SceneCall> out;
        for (std::size_t i = from; i < std::min(to, trace.size()); ++i)
            if (trace[i].kind == Kind::Sprite && trace[i].sheet == sheet && trace[i].frame == frame) out.push_back(trace[i]);
        return out;
    }
};

TEST_F(YumorinTest, ProfilePicturesAndAFreshSideFigure) {
    const auto& p = saver_frame::Profile();
    EXPECT_EQ(p.key, "VIVUDIZ1");
    EXPECT_EQ(p.title, "ユモリン");
    EXPECT_EQ(p.previewCaption, "Preview");
    EXPECT_TRUE(p.previewAdoptsDesignBox);
    EXPECT_EQ(p.loop, saver_frame::SceneLoop::SceneOnly);
    EXPECT_FALSE(p.offScreenSize.has_value());
    EXPECT_EQ(yumorin::SideFigureFlag, 0);
    EXPECT_EQ(yumorin::SideFigureFrame, 0);
    const struct {
        const char* name;
        int w, h;
    } pictures[] = {
        {"frmImageBuffer.picBG", 420, 240},          {"frmImageBuffer.picChar#0", 480, 120},
        {"frmImageBuffer.picChar#1", 300, 120},      {"frmImageBuffer.picChar#2", 300, 120},
        {"frmImageBuffer.picChar#3", 240, 120},      {"frmImageBuffer.picChar#4", 240, 120},
        {"frmImageBuffer.picChar#5", 240, 120},      {"frmImageBuffer.picCharMask#0", 480, 120},
        {"frmImageBuffer.picCharMask#5", 240, 120},  {"frmImageBuffer.picEffect", 240, 120},
        {"frmImageBuffer.picEffectMask", 240, 120},  {"frmPreview.picPreview#0", 153, 113},
    };
    for (const auto& c : pictures) {
        const auto pic = LoadNamedPicture(c.name);
        ASSERT_TRUE(pic) << c.name;
        EXPECT_EQ(std::make_pair(pic->Width(), pic->Height()), std::make_pair(c.w, c.h)) << c.name;
    }
}

// Golden traces of one silent pass per ending; YUMORIN_WRITE_GOLDEN=1 writes them anew.
class YumorinGoldenTest : public YumorinTest, public ::testing::WithParamInterface<std::pair<double, const char*>> {};

TEST_P(YumorinGoldenTest, ASilentPassFollowsItsGoldenTrace) {
    const auto [draw, name] = GetParam();
    Draws({draw});
    ASSERT_EQ(Run(60000), Result::Ended) << h.Problem();
    const std::size_t end = PassStart(1);
    ASSERT_LT(end, trace.size());
    const std::string text = TraceText(0, end);
    const std::string path = std::string(YUMORIN_GOLDEN_DIR) + "/" + name;
    if (std::getenv("YUMORIN_WRITE_GOLDEN")) std::ofstream(path) << text;
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    // Compared line by line, so that a difference names its place.
    std::istringstream a(text), b(golden.str());
    std::string la, lb;
    int line = 0;
    while (std::getline(b, lb)) {
        ++line;
        ASSERT_TRUE(std::getline(a, la)) << "the trace ends before golden line " << line << ": " << lb;
        ASSERT_EQ(la, lb) << "at line " << line;
    }
    EXPECT_FALSE(std::getline(a, la)) << "the trace goes on after the golden one: " << la;
}

INSTANTIATE_TEST_SUITE_P(Endings, YumorinGoldenTest,
                         ::testing::Values(std::pair{0.25, "ending_a.trace"}, std::pair{0.75, "ending_b.trace"}),
                         [](const auto& info) { return std::string(info.param.first < 0.5 ? "A" : "B"); });

class YumorinPassTest : public YumorinTest, public ::testing::WithParamInterface<std::pair<double, std::int64_t>> {};

TEST_P(YumorinPassTest, ASilentPassLastsItsPausesAndEndsWithFiveSecondsThenTwoOfBlack) {
    const auto [draw, length] = GetParam();
    Draws({draw, draw});
    ASSERT_EQ(Run(2 * length + 1000), Result::Ended) << h.Problem();
    const std::size_t second = PassStart(1), third = PassStart(2);
    ASSERT_LT(third, trace.size());
    EXPECT_EQ(trace[second].ms - trace[0].ms, length);
    EXPECT_EQ(trace[third].ms - trace[second].ms, length);
    EXPECT_EQ(PausedMs(0, second), length);
    EXPECT_TRUE(sink.Played().empty());
    // The voices of the pass, in order, and the ending's.
    const auto voices = Of(Kind::PlayVoice);
    const auto waves = Of(Kind::PlayWave);
    std::vector<std::string> heard;
    for (std::size_t i = 0; i < second; ++i)
        if (trace[i].kind == Kind::PlayVoice || trace[i].kind == Kind::PlayWave)
            heard.push_back(trace[i].file.substr(trace[i].file.size() - 8, 4));
    std::vector<std::string> expected;
    for (int n = 456; n <= 475; ++n) expected.push_back("0" + std::to_string(n));
    expected.push_back("0471");
    const auto [first, last] = draw < 0.5 ? std::pair{476, 481} : std::pair{482, 488};
    for (int n = first; n <= last; ++n) expected.push_back("0" + std::to_string(n));
    EXPECT_EQ(heard, expected);
    // After the ending: 50 x 100 ms with the last frame, the clear, 20 x 100 ms of black.
    const std::size_t clear = second - 21;
    ASSERT_EQ(trace[clear].kind, Kind::Clear);
    EXPECT_EQ(trace[second].ms - trace[clear].ms, 2000);
    EXPECT_EQ(PausedMs(clear - 50, clear), 5000);
    EXPECT_EQ(Count(Kind::Sleep, clear - 50, clear), 50u);
    // ペルノ's side frames go on from pass to pass: 93 in a silent pass (2, 3, ..., 2), so the
    // next pass begins with 3.
    std::vector<int> side;
    for (std::size_t i = 0; i < third; ++i)
        if (trace[i].kind == Kind::Sprite && trace[i].x == 0 && trace[i].y == 0 && trace[i].sheet == 0)
            side.push_back(trace[i].frame);
    ASSERT_EQ(side.size(), 2 * 93u);
    EXPECT_EQ(side[92], 2);
    EXPECT_EQ(side[93], 3);
    // The ending was drawn after a reseed.
    const std::size_t reseed = IndexOf(Kind::Reseed);
    EXPECT_LT(reseed, IndexOf(Kind::PlayVoice, draw < 0.5 ? "0476.wav" : "0482.wav"));
    EXPECT_GT(reseed, IndexOf(Kind::PlayWave, "0475.wav"));
}

INSTANTIATE_TEST_SUITE_P(Endings, YumorinPassTest,
                         ::testing::Values(std::pair{0.25, kPassA}, std::pair{0.75, kPassB}),
                         [](const auto& info) { return std::string(info.param.first < 0.5 ? "A" : "B"); });

TEST_F(YumorinTest, EndingAGuestsLeaveInOrderToTheirEndPointsThenPerunoTrembles) {
    Draws({0.0});
    ASSERT_EQ(Run(kPassA - 6000), Result::Ended) << h.Problem();
    const std::size_t from = IndexOf(Kind::Reseed);
    ASSERT_LT(from, trace.size());
    // Each leaving walk: the frames of one figure moving, its first and last places.
    const struct {
        int sheet, frame;
        std::size_t frames;
        std::pair<int, int> first, last;
        const char* voice;
    } walks[] = {
        {1, 3, 48, {130, 65}, {-58, 90}, "0476.wav"}, {5, 2, 41, {20, 70}, {-60, 70}, "0477.wav"},
        {3, 2, 51, {90, 60}, {-60, 70}, "0478.wav"},  {2, 3, 38, {165, 75}, {-57, 95}, "0479.wav"},
        {4, 2, 56, {50, 65}, {-60, 65}, "0480.wav"},
    };
    std::size_t at = from;
    for (const auto& w : walks) {
        SCOPED_TRACE(w.voice);
        const std::size_t voice = IndexOf(Kind::PlayVoice, w.voice, at);
        ASSERT_LT(voice, trace.size());
        const auto moving = SpritesOf(w.sheet, w.frame, voice, trace.size());
        ASSERT_GE(moving.size(), w.frames);
        EXPECT_EQ(std::make_pair(moving.front().x, moving.front().y), w.first);
        EXPECT_EQ(std::make_pair(moving[w.frames - 1].x, moving[w.frames - 1].y), w.last);
        // The frame before the voice shows her already in her leaving frame, at the first place.
        const auto before = SpritesOf(w.sheet, w.frame, at, voice);
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(std::make_pair(before.back().x, before.back().y), w.first);
        // Once gone, she is never drawn again.
        const std::size_t next = IndexOf(Kind::PlayVoice, {}, voice + 1);
        EXPECT_TRUE(SpritesOf(w.sheet, 1, next, trace.size()).empty());
        at = voice + 1;
    }
    // ペルノ trembling: ten full frames of her alone in frame 6.
    const auto trembling = SpritesOf(0, 6, at, trace.size());
    ASSERT_EQ(trembling.size(), 10u);
    const int xs[] = {340, 339, 342, 340, 341, 338, 340, 339, 342, 340};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(trembling[i].x, xs[i]) << i;
        EXPECT_EQ(trembling[i].y, 80);
    }
    EXPECT_EQ(trembling[0].ms - Of(Kind::PlayWave, "0481.wav").at(0).ms, 1000);
}

TEST_F(YumorinTest, EndingBTrembleAndEffectsAtTheRandomExtremes) {
    // The ending's draw, then for the first effect e, x, y all 0 and for the second all nearly 1.
    const double top = 0.9999999;
    Draws({0.75, 0.0, 0.0, 0.0, top, top, top});
    ASSERT_EQ(Run(kPassB - 6000), Result::Ended) << h.Problem();
    const auto effects = [&] {
        std::vector<SceneCall> out;
        for (const auto& c : trace)
            if (c.kind == Kind::Sprite && c.sheet == yumorin::kEffectSheet) out.push_back(c);
        return out;
    }();
    ASSERT_EQ(effects.size(), 51u);
    EXPECT_EQ(std::tie(effects[0].frame, effects[0].x, effects[0].y), std::make_tuple(0, 420, 240));
    EXPECT_EQ(std::tie(effects[1].frame, effects[1].x, effects[1].y), std::make_tuple(1, 0, 1));
    for (const auto& e : effects) {
        EXPECT_EQ(std::tie(e.width, e.height), std::make_tuple(120, 120));
        EXPECT_GE(e.x, 0);
        EXPECT_LE(e.x, 420);
        EXPECT_GE(e.y, 1);
        EXPECT_LE(e.y, 240);
    }
    // One reseed for the ending, three for each effect, each right before its draw.
    EXPECT_EQ(Of(Kind::Reseed).size(), 1u + 3u * 51u);
    // Each effect is shown at once, 50 ms apart, without a background between them.
    const std::size_t first = IndexOf(Kind::Sprite);
    std::size_t e0 = trace.size(), e50 = 0;
    for (std::size_t i = 0; i < trace.size(); ++i)
        if (trace[i].kind == Kind::Sprite && trace[i].sheet == yumorin::kEffectSheet) {
            e0 = std::min(e0, i);
            e50 = i;
        }
    ASSERT_LT(first, e0);
    EXPECT_EQ(Count(Kind::Background, e0, e50), 0u);
    EXPECT_EQ(Count(Kind::Present, e0, e50 + 2), 51u);
    EXPECT_EQ(effects[50].ms - effects[0].ms, 50 * 50);
    const auto trembling = SpritesOf(0, 6, e0, trace.size());
    ASSERT_EQ(trembling.size(), 11u);  // the frame before the voice, then ten trembling
    const int xs[] = {340, 340, 339, 342, 340, 341, 338, 340, 339, 342, 340};
    for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(trembling[i].x, xs[i]) << i;
}

TEST_F(YumorinTest, TheEffectsAtTheExtremesOnTheScreen) {
    const double top = 0.9999999;
    Draws({0.75, 0.0, 0.0, 0.0, top, top, top});
    // The burst processes no events: the screen is looked at from the scene observer, as the
    // first effect begins and at the pause after each of the first two presents.
    Picture composed, first, second;
    int effects = 0;
    saver_frame::SetSceneObserver([&](const SceneCall& c) {
        trace.push_back(c);
        const auto window = [] { return std::as_const(saver_frame::SaverForm()).Canvas(); };
        if (c.kind == Kind::Sprite && c.sheet == yumorin::kEffectSheet && effects++ == 0) composed = window();
        if (c.kind == Kind::Sleep && trace.size() >= 2 && trace[trace.size() - 2].kind == Kind::Present) {
            if (effects == 1 && first.Width() == 0) first = window();
            if (effects == 2 && second.Width() == 0) second = window();
        }
    });
    ASSERT_EQ(Run(23500 + 5150 + 100), Result::Ended) << h.Problem();
    // Ending B begins at 23500 ms; its first effect is drawn 5150 ms later.
    EXPECT_EQ(IndexOf(Kind::Sprite) < trace.size(), true);
    ASSERT_EQ(effects, 51);
    ASSERT_EQ(first.Width(), 640);
    // At (420, 240) the effect lies wholly outside the box: nothing changes on the screen.
    int changed = 0;
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 640; x += 2) changed += first.GetPixel(x, y) != composed.GetPixel(x, y);
    EXPECT_EQ(changed, 0);
    // At (0, 1) it touches the box's left edge: the changes lie in its 120x120 square only.
    int inside = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (second.GetPixel(x, y) == first.GetPixel(x, y)) continue;
            const bool in = x >= 110 && x < 230 && y >= 121 && y < 241;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 2000);
    EXPECT_EQ(outside, 0);
    EXPECT_NE(second.GetPixel(110 + 60, 121 + 60), first.GetPixel(110 + 60, 121 + 60));
}

TEST_F(YumorinTest, SideFigureShowsFramesTwoThreeTwoInItsAreaAndNarrowFramesOnlyTheLeftPart) {
    // The stretch with the side figure runs from 6550 ms (flag set) to 13600 ms (flag dropped).
    Picture early, late;
    ASSERT_EQ(Run(14000, [&](Harness& h) {
                  h.At(8600).Do([&] { early = std::as_const(saver_frame::SaverForm()).Canvas(); });
                  h.At(13500).Do([&] { late = std::as_const(saver_frame::SaverForm()).Canvas(); });
              }),
              Result::Ended)
        << h.Problem();
    // AnimateSideFigure from a fresh start: frames 2, 3, 2, each drawn into the corner of the
    // off-screen picture and shown in its 60x120 area at screen (450, 200).
    std::vector<int> frames;
    for (std::size_t i = 0; i + 1 < trace.size(); ++i) {
        const SceneCall& c = trace[i];
        if (c.kind != Kind::Sprite || c.x != 0 || c.y != 0 || c.sheet != 0) continue;
        frames.push_back(c.frame);
        const SceneCall& shown = trace[i + 1];
        ASSERT_EQ(shown.kind, Kind::Present);
        EXPECT_EQ(std::tie(shown.x, shown.y, shown.width, shown.height, shown.srcX, shown.srcY),
                  std::make_tuple(450, 200, 60, 120, 0, 0));
    }
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 3), (std::vector<int>{2, 3, 2}));
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], i % 2 ? 3 : 2);
    EXPECT_EQ(yumorin::SideFigureFrame, frames.back());
    // Every present between the flag's rise and fall: a narrow frame (screen x 110 to 339) or
    // the side figure's area.
    std::size_t narrow = 0;
    for (const auto& c : Of(Kind::Present)) {
        if (c.ms <= 6550 || c.ms >= 13600) continue;
        if (c.width == 230) {
            ++narrow;
            EXPECT_EQ(std::tie(c.x, c.y, c.height), std::make_tuple(110, 120, 240));
        } else {
            EXPECT_EQ(std::tie(c.x, c.y, c.width, c.height), std::make_tuple(450, 200, 60, 120));
        }
    }
    EXPECT_EQ(narrow, 11u + 38u + 11u + 28u + 1u);
    // On the screen: the left part changed as ルッカ and ティミ waded in; right of x 339 only the
    // side figure's area may differ.
    ASSERT_EQ(early.Width(), 640);
    int left = 0, right = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (early.GetPixel(x, y) == late.GetPixel(x, y)) continue;
            if (x >= 110 && x < 340 && y >= 120 && y < 360) ++left;
            else if (!(x >= 450 && x < 510 && y >= 200 && y < 320)) ++right;
        }
    EXPECT_GT(left, 1000);
    EXPECT_EQ(right, 0);
}

TEST_F(YumorinTest, WaitVoiceEndSendsTheVoicePlayersCommandsAndPollsAtItsPace) {
    Voice(456, 95);  // played and waited for with the flag 0: a poll, a wait to its end, a poll
    Voice(459, 4000); // waited for with the flag 1: a poll, a side-figure frame, 50 ms
    std::vector<std::string> commands;
    SetMciTrace([&](const MciTraceEntry& e) {
        commands.push_back(e.errorText ? "error text" : e.command.substr(0, e.command.find(" \"")) +
                                                            (e.result ? " -> failed" : ""));
    });
    ASSERT_EQ(Run(12000), Result::Ended) << h.Problem();
    SetMciTrace(nullptr);
    // 0456 plays: status until it has stopped, then stop and close; 0457 is missing: the open
    // fails and is closed, the status fails, its error text is fetched, and it is closed again.
    std::vector<std::string> first(commands.begin(), commands.begin() + 2);
    EXPECT_EQ(first, (std::vector<std::string>{"open", "play wavefiles"}));
    std::size_t i = 2;
    while (i < commands.size() && commands[i] == "status wavefiles mode") ++i;
    EXPECT_GE(i, 3u);
    const std::vector<std::string> rest(commands.begin() + std::ptrdiff_t(i), commands.begin() + std::ptrdiff_t(i + 8));
    EXPECT_EQ(rest, (std::vector<std::string>{"stop wavefiles", "close wavefiles", "open -> failed", "error text",
                                              "close wavefiles -> failed", "status wavefiles mode -> failed", "error text",
                                              "close wavefiles -> failed"}));
    const auto polls = Of(Kind::VoicePoll);
    ASSERT_GE(polls.size(), 12u);
    // The first voice: polled at once, then at its end, where it is found stopped (nothing
    // else came meanwhile to wake the wait).
    const auto v456 = Of(Kind::PlayVoice, "0456.wav").at(0).ms;
    EXPECT_EQ(polls[0].ms, v456);
    EXPECT_EQ(polls[0].answer, true);
    EXPECT_EQ(polls[1].ms - polls[0].ms, 95);
    EXPECT_EQ(polls[1].answer, false);
    // The 0459 wait (flag 1): a side-figure frame between two polls, 50 ms apart.
    const std::size_t wait459 = IndexOf(Kind::VoicePoll, {}, IndexOf(Kind::PlayVoice, "0459.wav"));
    ASSERT_LT(wait459 + 3, trace.size());
    EXPECT_EQ(trace[wait459 + 1].kind, Kind::Sprite);
    EXPECT_EQ(trace[wait459 + 2].kind, Kind::Present);
    EXPECT_EQ(trace[wait459 + 2].x, 450);
    EXPECT_EQ(trace[wait459 + 3].kind, Kind::VoicePoll);
    EXPECT_EQ(trace[wait459 + 3].ms - trace[wait459].ms, 50);
}

TEST_F(YumorinTest, AKeyDuringAVoiceEndsTheSaverAtOnce) {
    // 0456 starts when ペルノ has slid in (3240 ms) and lasts 3 s; a key 1 s into it ends the
    // saver at the wait's next poll, within 10 ms, and the voice is stopped then.
    Voice(456, 3000);
    ASSERT_EQ(Run(9000, [](Harness& h) { h.At(4240).KeyDown(saver_frame::SaverForm(), 'X'); }), Result::Ended)
        << h.Problem();
    EXPECT_EQ(Of(Kind::PlayVoice, "0456.wav").at(0).ms, 3240);
    EXPECT_GE(h.Clock().MonotonicMs(), 4240);
    EXPECT_LE(h.Clock().MonotonicMs(), 4250);
    EXPECT_FALSE(saver::ScreenSaverRunning());
    const auto played = sink.PlayedOn(MciChannel("wavefiles"));
    ASSERT_EQ(played.size(), 1u);
    ASSERT_TRUE(played[0].stoppedMs.has_value()) << "the voice played on to its end";
    EXPECT_LE(*played[0].stoppedMs, 4250);
}

TEST_F(YumorinTest, InputIsSeenOnlyAtTheScenesEventPoints) {
    // A key during the first 2000 ms pause after 0456 (3240 to 5240 ms): no event point inside
    // it, the next is the frame before 0458's jump... the jump's first frame at 5240 + 0 ms.
    ASSERT_EQ(Run(8000, [](Harness& h) { h.At(4000).KeyDown(saver_frame::SaverForm(), 'X'); }), Result::Ended)
        << h.Problem();
    EXPECT_EQ(h.Clock().MonotonicMs(), 5240);
    EXPECT_FALSE(saver::ScreenSaverRunning());
}

}  // namespace
