// The cut's copies on labelled pictures: every pixel of the two wallpapers carries its origin
// (which wallpaper, x, y) as its colour, so each pixel of the result tells where it came from.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/gfx/picture.h"
#include "saver/scenes/kendrilo/cut.h"

using platform::Color;
using platform::Picture;
namespace cut = kendrilo::cut;

namespace {

enum Source : std::uint32_t { kCur = 1, kNxt = 2, kScreen = 3 };

std::uint32_t Label(std::uint32_t source, int x, int y) {
    return 0xff000000u | source << 20 | std::uint32_t(y) << 10 | std::uint32_t(x);
}

Picture Labelled(std::uint32_t source, int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.Row(y)[x] = Label(source, x, y);
    return p;
}

std::string Describe(std::uint32_t v) {
    const char* names[] = {"?", "cur", "nxt", "screen"};
    return std::string(names[(v >> 20) & 3]) + "(" + std::to_string(v & 1023) + ", " +
           std::to_string((v >> 10) & 1023) + ")";
}

// Every pixel against its expected origin; the count of wrong ones, the first few reported.
int Wrong(const Picture& p, const std::function<std::uint32_t(int x, int y)>& want, const std::string& what) {
    int wrong = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const std::uint32_t got = p.Row(y)[x], expected = want(x, y);
            if (got == expected) continue;
            if (++wrong <= 3)
                ADD_FAILURE() << what << ": (" << x << ", " << y << ") is " << Describe(got) << ", want "
                              << Describe(expected);
        }
    return wrong;
}

struct Size {
    int w, h;
};

class CutTest : public ::testing::TestWithParam<Size> {};

// After step b of the slide: bands 0 .. b - 1 left of the cut show the next wallpaper; below them
// the current wallpaper's part left of the cut, 16b pixels further left and down; right of the
// cut the picture as it was.
TEST_P(CutTest, TheSlideMovesThePartLeftOfTheCutAlongItBandByBand) {
    const auto [w, h] = GetParam();
    const int n = cut::Bands(h);
    const Picture cur = Labelled(kCur, w, h), nxt = Labelled(kNxt, w, h);
    Picture off = Labelled(kScreen, w, h);
    // What a present shows when it copies only the rows the slide says it changed.
    Picture shown = off;
    int presents = 0, b = 0, j = 0;
    cut::Slide(off, cur, nxt, w, h, [&](int top, int bottom) {
        ++presents;
        for (int y = std::max(top, 0); y < std::min(bottom, h); ++y)
            std::copy(off.Row(y), off.Row(y) + w, shown.Row(y));
        ASSERT_TRUE(shown == off) << "a row changed outside " << top << " to " << bottom << " at step " << b
                                  << ", band " << j;
        if (j++ < n - b) return;
        // the last band of step b
        const int shift = 16 * b;
        EXPECT_EQ(Wrong(off,
                        [&](int x, int y) {
                            if (x + y >= w) return Label(kScreen, x, y);
                            if (y < shift) return Label(kNxt, x, y);
                            return Label(kCur, x + shift, y - shift);
                        },
                        "step " + std::to_string(b)),
                  0);
        ++b, j = 0;
    });
    EXPECT_EQ(presents, (n + 1) * (n + 2) / 2);  // 31 + 30 + ... + 1 = 496 at full size
    EXPECT_EQ(b, n + 1);
    // At the end the next wallpaper fills the left of the cut exactly.
    EXPECT_EQ(Wrong(off, [&](int x, int y) { return x + y < w ? Label(kNxt, x, y) : Label(kScreen, x, y); }, "end"),
              0);
}

TEST_P(CutTest, TheCutWallpaperIsTheNextOneLeftOfTheCutAndTheCurrentOneRightOfIt) {
    const auto [w, h] = GetParam();
    const Picture cur = Labelled(kCur, w, h), nxt = Labelled(kNxt, w, h);
    Picture wall = Labelled(kScreen, w, h);
    cut::BuildCutWallpaper(wall, cur, nxt, w, h);
    EXPECT_EQ(Wrong(wall, [&](int x, int y) { return x + y < w ? Label(kNxt, x, y) : Label(kCur, x, y); }, "wall"), 0);
}

// Step i of the fall: the next wallpaper wherever x + y < W + 16(i + 1); the current wallpaper's
// part with x + y >= W + 16, 16(i + 1) pixels lower; between them, for one step, the strip as
// the step before left it. After the last step only the next wallpaper remains.
TEST_P(CutTest, TheFallDropsThePartRightOfTheCutAndUncoversTheNextWallpaper) {
    const auto [w, h] = GetParam();
    const int n = cut::Bands(h);
    const Picture cur = Labelled(kCur, w, h), nxt = Labelled(kNxt, w, h);
    Picture screen(w, h);
    cut::BuildCutWallpaper(screen, cur, nxt, w, h);
    for (int i = 0; i <= n; ++i) {
        const Picture before = screen;
        cut::FallStep(screen, cur, nxt, w, h, i);
        const int drop = 16 * (i + 1);
        EXPECT_EQ(Wrong(screen,
                        [&](int x, int y) {
                            if (x + y < w + drop) return Label(kNxt, x, y);
                            if (x + y - drop >= w + 16) return Label(kCur, x, y - drop);
                            return before.Row(y)[x];
                        },
                        "step " + std::to_string(i)),
                  0);
    }
    EXPECT_EQ(Wrong(screen, [&](int x, int y) { return Label(kNxt, x, y); }, "end"), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CutTest, ::testing::Values(Size{96, 64}, Size{80, 48}, Size{640, 480}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// On a screen larger than 640x480 (the display switch failed) the wallpaper boxes have the
// screen's size; the fall keeps to the top-left 640x480 and the rest of the screen stays black.
TEST(CutFall, OnALargerScreenTheFallKeepsToTheTopLeft640x480) {
    const int sw = 800, sh = 600, w = 640, h = 480;
    const Picture cur = Labelled(kCur, sw, sh), nxt = Labelled(kNxt, sw, sh);
    Picture screen(sw, sh);
    screen.Fill(Color{0, 0, 0});
    cut::BuildCutWallpaper(screen, cur, nxt, w, h);
    for (int i = 0; i <= cut::Bands(h); ++i) cut::FallStep(screen, cur, nxt, w, h, i);
    EXPECT_EQ(Wrong(screen,
                    [&](int x, int y) { return x < w && y < h ? Label(kNxt, x, y) : 0xff000000u; },
                    "after the fall"),
              0);
}

TEST(CutFall, Its31PausesShortenBy3AndSumTo1643Ms) {
    int sum = 0;
    for (int i = 0; i <= 30; ++i) sum += cut::FallPause(i);
    EXPECT_EQ(sum, 1643);
    EXPECT_EQ(cut::FallPause(0), 98);
    EXPECT_EQ(cut::FallPause(1), 95);
    EXPECT_EQ(cut::FallPause(30), 8);
    EXPECT_EQ(cut::FallPause(32), 2);
    EXPECT_EQ(cut::FallPause(33), 0);  // a reaches 100 and stays there
    EXPECT_EQ(cut::FallPause(40), 0);
}

}  // namespace
