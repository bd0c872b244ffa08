// The turtle saver under the headless backend: its story as a trace of strip frames, sounds,
// voices and pauses on the virtual clock, the strip's random place, and what reaches the screen.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/saver/saver.h"
#include "saver/frame/tests/scene_testing.h"
#include "saver/scenes/carapino/scene.h"

using namespace platform;
using namespace saver_testing;
using Result = Harness::Result;

namespace {

// One strip frame of the story: its sprites in drawing order and the pauses that follow it.
struct StripPicture {
    std::size_t index;  // of its ClearOffScreen in the trace
    std::int64_t ms;
    std::vector<SceneCall> sprites;
    const SceneCall* present = nullptr;
};

class CarapinoTest : public SaverSceneTest {
protected:
    void SetUp() override {
        SaverSceneTest::SetUp();
        Use({carapino::InstallPictures, carapino::MakeProfile, carapino::NewBufferForTests});
    }
    // Each story begins with its two reseeds in a row (the crossing reseeds once per sound point).
    std::vector<std::size_t> StoryStarts() const {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i + 1 < trace.size(); ++i)
            if (trace[i].kind == Kind::Reseed && trace[i + 1].kind == Kind::Reseed) out.push_back(i);
        return out;
    }
    std::vector<StripPicture> Pictures(std::size_t from, std::size_t to) const {
        std::vector<StripPicture> out;
        for (std::size_t i = from; i < std::min(to, trace.size()); ++i) {
            const SceneCall& c = trace[i];
            if (c.kind == Kind::ClearOffScreen) out.push_back({i, c.ms});
            else if (!out.empty() && c.kind == Kind::Sprite) out.back().sprites.push_back(c);
            else if (!out.empty() && c.kind == Kind::Present) out.back().present = &c;
        }
        return out;
    }
    // The pauses between two indices, as "S250" (Sleep) and "W20" (Wait) in order.
    std::vector<std::string> PausesBetween(std::size_t from, std::size_t to) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < std::min(to, trace.size()); ++i) {
            if (trace[i].kind == Kind::Sleep) out.push_back("S" + std::to_string(trace[i].amount));
            if (trace[i].kind == Kind::Wait) out.push_back("W" + std::to_string(trace[i].amount));
        }
        return out;
    }
    static std::string Name(const SceneCall& c) { return c.file.substr(c.file.rfind('/') + 1); }
    // The sounds and voices of a stretch of the trace, in order.
    std::vector<std::string> Sounds(std::size_t from, std::size_t to) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < std::min(to, trace.size()); ++i)
            if (trace[i].kind == Kind::PlayWave || trace[i].kind == Kind::PlayVoice)
                out.push_back((trace[i].kind == Kind::PlayVoice ? "talk " : "") + Name(trace[i]));
        return out;
    }
};

using Sprite = std::tuple<int, int, int, int>;  // sheet, frame, x, y
std::vector<Sprite> SpritesOf(const StripPicture& p) {
    std::vector<Sprite> out;
    for (const auto& s : p.sprites) out.emplace_back(s.sheet, s.frame, s.x, s.y);
    return out;
}

TEST_F(CarapinoTest, ASilentPassTakes76830MsIn231StripFramesWithItsSoundsInOrder) {
    ASSERT_EQ(Run(160000), Result::Ended) << h.Problem();
    const auto starts = StoryStarts();
    ASSERT_GE(starts.size(), 3u);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(trace[starts[s + 1]].ms - trace[starts[s]].ms, 76830);
        EXPECT_EQ(PausedMs(starts[s], starts[s + 1]), 76830);
        EXPECT_EQ(Count(Kind::Present, starts[s], starts[s + 1]), 231u);
        EXPECT_EQ(Count(Kind::ClearOffScreen, starts[s], starts[s + 1]), 231u);
    }
    EXPECT_TRUE(sink.Played().empty());  // missing sounds and voices are silent
    const std::vector<std::string> sounds = {
        "0489.wav", "0490.wav", "0489.wav", "0491.wav", "0492.wav", "0490.wav", "0493.wav", "0490.wav",
        "0490.wav", "0490.wav", "talk 0494.wav", "talk 0495.wav", "talk 0496.wav", "talk 0497.wav",
        "talk 0498.wav", "0490.wav", "0490.wav", "0490.wav", "0490.wav", "0490.wav", "0490.wav", "0490.wav"};
    EXPECT_EQ(Sounds(starts[0], starts[1]), sounds);
    for (const auto& w : Of(Kind::PlayWave)) EXPECT_EQ(w.amount, 1) << w.file;  // all asynchronous
    // The story's last picture is the black strip of the crossing's end, held 5 s.
    const auto pics = Pictures(starts[0], starts[1]);
    EXPECT_EQ(SpritesOf(pics.back()), (std::vector<Sprite>{{3, 2, -40, 80}}));
    EXPECT_EQ(PausesBetween(pics.back().index, starts[1]), std::vector<std::string>{"W50"});
    // Nothing but the strip is ever drawn: no window clear, no copy of another size.
    EXPECT_EQ(Count(Kind::Clear, 0, trace.size()), 0u);
    for (const auto& p : Of(Kind::Present))
        EXPECT_EQ(std::tie(p.srcX, p.srcY, p.width, p.height), std::make_tuple(0, 0, 780, 120));
}

TEST_F(CarapinoTest, TheMeetingTheStopTheBowThePassingAndTheWalkOff) {
    ASSERT_EQ(Run(27200), Result::Ended) << h.Problem();
    const auto pics = Pictures(0, trace.size());
    ASSERT_GE(pics.size(), 92u);
    // The meeting walk: モルネ from -60, the turtle from 800, both fully outside at first.
    for (int i = 0; i <= 35; ++i) {
        const int w = (int[]){0, 1, 2, 1}[i % 4];
        EXPECT_EQ(SpritesOf(pics[i]), (std::vector<Sprite>{{2, w, -60 + 10 * i, 0}, {3, w, 800 - 10 * i, 80}}))
            << "step " << i;
        EXPECT_EQ(pics[i].ms, 250 * i);
    }
    // The stop, the bow ending in frame 7 (with its two seconds), the turtle coming closer.
    EXPECT_EQ(SpritesOf(pics[36]), (std::vector<Sprite>{{2, 3, 300, 0}, {3, 0, 440, 80}}));
    EXPECT_EQ(SpritesOf(pics[37]), (std::vector<Sprite>{{2, 3, 300, 0}, {3, 1, 440, 80}}));
    EXPECT_EQ(PausesBetween(pics[37].index, pics[38].index), (std::vector<std::string>{"W7", "S50"}));
    for (int f = 4; f <= 7; ++f) {
        EXPECT_EQ(SpritesOf(pics[34 + f]), (std::vector<Sprite>{{2, f, 300, 0}, {3, 1, 440, 80}}));
        EXPECT_EQ(PausesBetween(pics[34 + f].index, pics[35 + f].index),
                  (f == 7 ? std::vector<std::string>{"W20", "S250"} : std::vector<std::string>{"S250"}));
    }
    EXPECT_EQ(Sounds(pics[37].index, pics[38].index), std::vector<std::string>{"0492.wav"});
    EXPECT_EQ(Sounds(pics[41].index, pics[42].index), std::vector<std::string>{"0490.wav"});
    for (int k = 0; k <= 7; ++k)
        EXPECT_EQ(SpritesOf(pics[42 + k]),
                  (std::vector<Sprite>{{2, 7, 300, 0}, {3, (int[]){0, 1, 2, 1}[k % 4], 430 - 10 * k, 80}}));
    // The passing, inside the strip all the way (highest at y 50), 320 ms each.
    const Sprite passing[11] = {{3, 3, 350, 80}, {3, 4, 342, 75}, {3, 3, 334, 70}, {3, 4, 326, 65},
                                {3, 3, 318, 60}, {3, 1, 310, 50}, {3, 2, 300, 50}, {3, 1, 290, 50},
                                {3, 5, 280, 65}, {3, 6, 275, 72}, {3, 5, 260, 80}};
    EXPECT_EQ(Sounds(pics[49].index, pics[50].index), std::vector<std::string>{"0493.wav"});
    for (int n = 0; n < 11; ++n) {
        EXPECT_EQ(SpritesOf(pics[50 + n]), (std::vector<Sprite>{{2, 7, 300, 0}, passing[n]})) << "passing " << n;
        EXPECT_EQ(PausesBetween(pics[50 + n].index, pics[51 + n].index), std::vector<std::string>{"S320"});
    }
    // The walk off: sounds before the pictures at x 180 and 60; the last at -40.
    for (int j = 0; j <= 30; ++j) {
        const auto& p = pics[61 + j];
        EXPECT_EQ(std::get<2>(SpritesOf(p)[1]), 260 - 10 * j);
        const auto sounds = Sounds(pics[60 + j].index, p.index);
        const bool sound = j == 0 || j == 8 || j == 20;  // j 0: the sound before the walk off
        EXPECT_EQ(sounds, sound ? std::vector<std::string>{"0490.wav"} : std::vector<std::string>{}) << j;
    }
}

TEST_F(CarapinoTest, TheTwoFiguresWalkInAndStopByTheirTwentyThreeRowTable) {
    ASSERT_EQ(Run(36200), Result::Ended) << h.Problem();
    const auto pics = Pictures(0, trace.size());
    ASSERT_GE(pics.size(), 137u);
    // Figure 1 comes into view alone, then both walk in (figure 0 drawn first), then the stops.
    EXPECT_EQ(SpritesOf(pics[92]), (std::vector<Sprite>{{1, 0, 710, 0}, {2, 7, 300, 0}}));
    for (int k = 0; k <= 18; ++k) {
        const int w = (int[]){0, 1, 2, 1}[k % 4];
        EXPECT_EQ(SpritesOf(pics[93 + k]),
                  (std::vector<Sprite>{{0, w, 780 - 10 * k, 0}, {1, w, 700 - 10 * k, 0}, {2, 7, 300, 0}}));
    }
    EXPECT_EQ(SpritesOf(pics[112]), (std::vector<Sprite>{{0, 0, 580, 0}, {1, 3, 510, 0}, {2, 7, 300, 0}}));
    EXPECT_EQ(SpritesOf(pics[113]), (std::vector<Sprite>{{0, 3, 570, 0}, {1, 3, 510, 0}, {2, 7, 300, 0}}));
    EXPECT_EQ(PausesBetween(pics[113].index, pics[114].index), std::vector<std::string>{"W5"});
    // figure 0 frame and x, figure 1 frame and x
    const int table[23][4] = {
        {3, 570, 0, 500}, {3, 570, 1, 490}, {3, 570, 2, 480}, {0, 560, 1, 470}, {1, 550, 0, 460},
        {2, 540, 1, 450}, {1, 530, 2, 440}, {0, 520, 1, 430}, {1, 510, 2, 420}, {2, 500, 1, 410},
        {1, 490, 0, 400}, {0, 480, 1, 390}, {1, 470, 2, 380}, {2, 460, 1, 370}, {1, 450, 0, 360},
        {0, 440, 1, 350}, {1, 430, 4, 330}, {2, 420, 4, 330}, {1, 410, 4, 330}, {0, 400, 4, 330},
        {1, 390, 4, 330}, {2, 380, 4, 330}, {4, 370, 4, 330},
    };
    for (int n = 0; n < 23; ++n) {
        const Sprite f0{0, table[n][0], table[n][1], 0}, f1{1, table[n][2], table[n][3], 0}, m{2, 7, 300, 0};
        EXPECT_EQ(SpritesOf(pics[114 + n]),
                  (n == 22 ? std::vector<Sprite>{f1, f0, m} : std::vector<Sprite>{f0, f1, m}))
            << "row " << n + 1;
        const std::size_t next = n == 22 ? IndexOf(Kind::PlayVoice) : pics[115 + n].index;
        EXPECT_EQ(PausesBetween(pics[114 + n].index, next), std::vector<std::string>{"S150"}) << "row " << n + 1;
    }
    // The talk begins right after the table's last row.
    EXPECT_EQ(Of(Kind::PlayVoice).at(0).ms, 36030);
}

TEST_F(CarapinoTest, TheTalkFreezesPictureAndInputUntilEachVoiceEnds) {
    const int lengths[5] = {1200, 900, 1500, 700, 1100};
    for (int n = 0; n < 5; ++n) Voice(494 + n, lengths[n]);
    ASSERT_EQ(Run(60000), Result::Ended) << h.Problem();
    const auto starts = StoryStarts();
    ASSERT_GE(starts.size(), 1u);
    const auto voices = Of(Kind::PlayVoice);
    ASSERT_EQ(voices.size(), 5u);
    // Each voice: a poll at once and the one at its end that finds it over, and nothing else in
    // between.
    std::size_t i = IndexOf(Kind::PlayVoice);
    for (int n = 0; n < 5; ++n) {
        ASSERT_EQ(Name(trace[i]), "0" + std::to_string(494 + n) + ".wav");
        std::size_t j = i + 1;
        while (j < trace.size() && trace[j].kind == Kind::VoicePoll) ++j;
        EXPECT_EQ(j - i - 1, 2u);
        EXPECT_EQ(trace[j - 1].answer, false);
        EXPECT_GE(trace[j - 1].ms - trace[i].ms, lengths[n]);
        EXPECT_LE(trace[j - 1].ms - trace[i].ms, lengths[n] + 20);
        // Then the talk's picture: ルッカ at 330, リネア at 370, then モルネ.
        ASSERT_EQ(trace[j].kind, Kind::ClearOffScreen);
        EXPECT_EQ(trace[j].ms, trace[j - 1].ms);
        i = IndexOf(Kind::PlayVoice, {}, j);
    }
    const auto pics = Pictures(IndexOf(Kind::PlayVoice), trace.size());
    const int morne[10] = {7, 7, 8, 8, 9, 8, 9, 8, 8, 8};
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(SpritesOf(pics[n]), (std::vector<Sprite>{{1, 4, 330, 0}, {0, 4, 370, 0}, {2, morne[n], 300, 0}}));
    EXPECT_EQ(PausesBetween(pics[0].index, pics[10].index),
              (std::vector<std::string>{"S250", "W10", "W30", "S250", "S200", "S200", "S200", "W20", "S200", "W30"}));
    // The strip goes black for five seconds before the crossing.
    EXPECT_TRUE(pics[10].sprites.empty());
    EXPECT_EQ(PausesBetween(pics[10].index, pics[11].index), std::vector<std::string>{"W50"});
}

TEST_F(CarapinoTest, InputDuringAVoiceIsTakenOnlyAtTheNextStripFrame) {
    Voice(494, 2000);
    // The greeting plays from 36030 ms for two seconds; a key comes in the middle of it.
    ASSERT_EQ(Run(50000, [](Harness& h) { h.At(37000).KeyDown(saver_frame::SaverForm(), 'X'); }), Result::Ended)
        << h.Problem();
    const std::size_t voice = IndexOf(Kind::PlayVoice, "0494.wav");
    ASSERT_LT(voice, trace.size());
    EXPECT_EQ(trace[voice].ms, 36030);
    for (std::size_t i = voice + 1; i + 1 < trace.size(); ++i) EXPECT_EQ(trace[i].kind, Kind::VoicePoll) << i;
    // The saver ended inside the first strip frame after the voice.
    EXPECT_EQ(trace.back().kind, Kind::ClearOffScreen);
    EXPECT_GE(trace.back().ms, 38030);
    EXPECT_LE(trace.back().ms, 38050);
    EXPECT_FALSE(saver::ScreenSaverRunning());
}

class CarapinoCrossingTest : public CarapinoTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CarapinoCrossingTest, TheCrossingHas83PicturesAndItsSoundsOnSchedule) {
    const bool squeaks = GetParam();  // every draw of the crossing gives floor(r x 3) = 0
    Draws({0.5, 0.5}, squeaks ? 0.2 : 0.5);
    ASSERT_EQ(Run(squeaks ? 100000 : 80000), Result::Ended) << h.Problem();
    const auto starts = StoryStarts();
    ASSERT_GE(starts.size(), 2u);
    const std::size_t black = IndexOf(Kind::PlayVoice, "0498.wav");
    auto pics = Pictures(black, starts[1]);
    pics.erase(pics.begin(), pics.begin() + 2);  // the talk's last picture and the black strip
    ASSERT_EQ(pics.size(), 83u);
    for (int k = 0; k < 83; ++k)
        EXPECT_EQ(SpritesOf(pics[k]), (std::vector<Sprite>{{3, (int[]){0, 1, 2, 1}[k % 4], 780 - 10 * k, 80}}));
    // Where the sounds come: before the pictures of these steps.
    std::vector<int> steps;
    for (int k = 1; k < 83; ++k) {
        const auto sounds = Sounds(pics[k - 1].index, pics[k].index);
        if (sounds.empty()) continue;
        steps.push_back(k);
        EXPECT_EQ(sounds, (squeaks ? std::vector<std::string>{"0492.wav", "0490.wav"}
                                   : std::vector<std::string>{"0490.wav"}));
        EXPECT_EQ(PausesBetween(pics[k - 1].index, pics[k].index),
                  (squeaks ? std::vector<std::string>{"S250", "W15", "S250"} : std::vector<std::string>{"S250"}));
    }
    EXPECT_EQ(steps, (squeaks ? std::vector<int>{8, 16, 24, 32, 40, 48, 56, 64, 72, 80}
                              : std::vector<int>{8, 20, 32, 44, 56, 68, 80}));
    EXPECT_EQ(Count(Kind::Reseed, pics[0].index, starts[1]), steps.size());
    EXPECT_EQ(pics.back().ms - pics.front().ms, 82 * 250 + (squeaks ? 10 * 1750 : 0));
    EXPECT_EQ(trace[starts[1]].ms - trace[starts[0]].ms, 76830 + (squeaks ? 10 * 1750 : 0));
}

INSTANTIATE_TEST_SUITE_P(Draws, CarapinoCrossingTest, ::testing::Bool());

class CarapinoStripTest : public CarapinoTest, public ::testing::WithParamInterface<double> {};

TEST_P(CarapinoStripTest, TheStripLiesWhereItsDrawsPutItAndCoversTheScreenWidth) {
    const double r = GetParam();
    Draws({r, r}, 0.5);
    const int stripX = -int(r * 141), stripY = int(r * 361);
    Picture shown;
    // At 7500 ms モルネ walks at strip x 240 in frame 2, the turtle at 500 in frame 2.
    ASSERT_EQ(Run(7550, [&](Harness& h) {
                  h.At(7510).Do([&] { shown = std::as_const(saver_frame::SaverForm()).Canvas(); });
              }),
              Result::Ended)
        << h.Problem();
    EXPECT_EQ(carapino::StripX, stripX);
    EXPECT_EQ(carapino::StripY, stripY);
    EXPECT_GE(stripX, -140);
    EXPECT_LE(stripX, 0);
    EXPECT_GE(stripY, 0);
    EXPECT_LE(stripY, 360);
    const auto reseeds = Of(Kind::Reseed);
    ASSERT_EQ(reseeds.size(), 2u);
    for (const auto& p : Of(Kind::Present)) EXPECT_EQ(std::tie(p.x, p.y), std::tie(stripX, stripY));
    // The strip on the screen: モルネ's pixels where her mask is black, black around the strip.
    ASSERT_EQ(shown.Width(), 640);
    const Picture morne = *LoadNamedPicture("frmImageBuffer.picChar#2");
    const Picture mask = *LoadNamedPicture("frmImageBuffer.picCharMask#2");
    const Color black{0, 0, 0};
    int figure = 0;
    for (int y = 0; y < 120; y += 3)
        for (int x = 0; x < 60; x += 2) {
            const auto want = mask.GetPixel(2 * 60 + x, y) == black ? morne.GetPixel(2 * 60 + x, y) : black;
            EXPECT_EQ(shown.GetPixel(stripX + 240 + x, stripY + y), want) << x << "," << y;
            if (want != black) ++figure;
        }
    EXPECT_GT(figure, 100);
    if (stripY > 0) {
        EXPECT_EQ(shown.GetPixel(stripX + 270, stripY - 1), black);
    }
    if (stripY + 120 < 480) {
        EXPECT_EQ(shown.GetPixel(stripX + 270, stripY + 120), black);
    }
    // The strip reaches both edges of the 640 screen: the turtle's 40x40 at strip x 500 is on it.
    EXPECT_LE(stripX + 500 + 40, 640 + 140);
    EXPECT_GE(stripX + 780, 640);
}

INSTANTIATE_TEST_SUITE_P(Extremes, CarapinoStripTest,
                         ::testing::Values(0.0, 0.9999999, 0.5));

TEST_F(CarapinoTest, ASecondCopyEndsAtOnceAndShowsNothing) {
    desktop::fake::AddWindow("TAVISCR3", {0, 0, 640, 480});
    ASSERT_EQ(Run(1000), Result::Ended) << h.Problem();
    EXPECT_EQ(h.Clock().MonotonicMs(), 0);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(h.LoadedForms().empty());
    EXPECT_FALSE(saver::ScreenSaverRunning());
}

TEST_F(CarapinoTest, ProfileAndPictures) {
    const auto& p = saver_frame::Profile();
    EXPECT_EQ(p.key, "TAVISCR3");
    EXPECT_EQ(p.title, "カラピーノ");
    EXPECT_EQ(p.previewCaption, "カラピーノ\u3000Preview");
    EXPECT_TRUE(p.endWhenRunning);
    const struct {
        const char* name;
        int w, h;
    } pictures[] = {
        {"frmImageBuffer.picChar#0", 300, 120},     {"frmImageBuffer.picChar#1", 300, 120},
        {"frmImageBuffer.picChar#2", 600, 120},     {"frmImageBuffer.picChar#3", 280, 40},
        {"frmImageBuffer.picCharMask#0", 300, 120}, {"frmImageBuffer.picCharMask#1", 300, 120},
        {"frmImageBuffer.picCharMask#2", 600, 120}, {"frmImageBuffer.picCharMask#3", 280, 40},
        {"frmPreview.picPreview#0", 153, 113},
    };
    for (const auto& c : pictures) {
        const auto pic = LoadNamedPicture(c.name);
        ASSERT_TRUE(pic) << c.name;
        EXPECT_EQ(std::make_pair(pic->Width(), pic->Height()), std::make_pair(c.w, c.h)) << c.name;
    }
}

}  // namespace
