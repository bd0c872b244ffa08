// The saver window's screen picture, updated by what changed, against the full-frame scaler.

#include <gtest/gtest.h>

#include <random>

#include "platform/gfx/raster.h"
#include "platform/saver/saver.h"
#include "platform/saver/scaled_screen.h"
#include "testing/noise_picture.h"

using namespace platform;
using namespace platform::saver;

namespace {

using testing_support::NoisePicture;

bool Inside(const std::vector<PixelRect>& rects, int x, int y) {
    for (const auto& r : rects)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    return false;
}

// After each change the screen is exactly the full-frame scaling of the logical picture, and
// every screen pixel that changed lies in a rectangle the update returned. `told`: each update
// is told where the picture changed, and compares only there.
void ExpectLikeFullScaling(int logicalW, int logicalH, int screenW, int screenH, bool told = false) {
    SCOPED_TRACE(std::to_string(logicalW) + "x" + std::to_string(logicalH) + " on " + std::to_string(screenW) + "x" +
                 std::to_string(screenH) + (told ? ", told where" : ""));
    ScaledScreen screen;
    screen.Reset(logicalW, logicalH, screenW, screenH);
    Picture logical = NoisePicture(logicalW, logicalH, 7);
    Picture before(screenW, screenH), after(screenW, screenH);
    PresentScaled(logical, after);
    screen.Update(logical);
    ASSERT_TRUE(screen.Screen() == after);

    const Picture sprite = NoisePicture(60, 120, 8);
    struct Change {
        int x, y, w, h;
        bool clear;
    };
    const Change changes[] = {
        {190, 170, 60, 120, false},                       // a figure in a box
        {0, 0, 60, 120, false},                           // at the top-left corner
        {logicalW - 60, logicalH - 120, 60, 120, false},  // at the bottom-right corner
        {-30, logicalH - 50, 60, 120, false},             // partly outside
        {0, 0, 1, 1, false},                              // one pixel
        {0, 0, logicalW, logicalH, true},                 // cleared to black
        {100, 50, 60, 120, false},
    };
    for (const Change& c : changes) {
        before = after;
        if (c.clear)
            logical.Fill(kBlack);
        else
            BitBlt(logical, c.x, c.y, c.w, c.h, sprite, 0, 0, RasterOp::SrcCopy);
        // A second change far from the first, in the same present.
        if (!c.clear) BitBlt(logical, logicalW - 1 - c.x % 50, 5, 1, 3, sprite, 0, 0, RasterOp::SrcInvert);
        PresentScaled(logical, after);
        const std::vector<PixelRect> where = {{c.x, c.y, c.w, c.h}, {logicalW - 1 - c.x % 50, 5, 1, 3}};
        const std::vector<PixelRect> sent = told ? screen.Update(logical, where) : screen.Update(logical);
        ASSERT_TRUE(screen.Screen() == after) << "after a change at " << c.x << "," << c.y;
        for (int y = 0; y < screenH; ++y)
            for (int x = 0; x < screenW; ++x)
                if (before.Row(y)[x] != after.Row(y)[x]) {
                    ASSERT_TRUE(Inside(sent, x, y)) << x << "," << y;
                }
    }
    EXPECT_TRUE(screen.Update(logical).empty()) << "nothing changed, nothing to send";
}

TEST(ScaledScreen, EqualsTheFullFrameScalingAtEverySize) {
    for (auto [w, h] : {std::pair{1920, 1080}, {3840, 2160}, {1280, 1024}, {2560, 1440}, {1024, 768}, {640, 480},
                        {1366, 768}, {1000, 1000}, {641, 479}})
        ExpectLikeFullScaling(640, 480, w, h);
    ExpectLikeFullScaling(800, 600, 1920, 1080);
    ExpectLikeFullScaling(1024, 768, 3840, 2160);
    for (auto [w, h] : {std::pair{1280, 1024}, {1920, 1080}}) ExpectLikeFullScaling(640, 480, w, h, true);
}

TEST(ScaledScreen, SendsOnlyTheChangedPart) {
    ScaledScreen screen;
    screen.Reset(640, 480, 1920, 1080);
    Picture logical = NoisePicture(640, 480, 1);
    screen.Update(logical);
    // A 420x240 box presented again with one 60x120 figure changed in it.
    BitBlt(logical, 450, 200, 60, 120, NoisePicture(60, 120, 2), 0, 0, RasterOp::SrcCopy);
    const auto sent = screen.Update(logical);
    EXPECT_EQ(screen.LastChanges(), (std::vector<PixelRect>{{450, 200, 60, 120}}));
    ASSERT_EQ(sent.size(), 1u);
    // 1920x1080 shows 640x480 as 1440x1080 from x = 240: 2.25 times as wide and high.
    EXPECT_NEAR(sent[0].x, 240 + 450 * 2.25, 2);
    EXPECT_NEAR(sent[0].width, 60 * 2.25, 2);
    EXPECT_NEAR(sent[0].y, 200 * 2.25, 2);
    EXPECT_NEAR(sent[0].height, 120 * 2.25, 2);
    // Two figures on different rows: two bands.
    BitBlt(logical, 10, 10, 60, 120, NoisePicture(60, 120, 3), 0, 0, RasterOp::SrcCopy);
    BitBlt(logical, 500, 300, 60, 120, NoisePicture(60, 120, 4), 0, 0, RasterOp::SrcCopy);
    screen.Update(logical);
    EXPECT_EQ(screen.LastChanges(), (std::vector<PixelRect>{{10, 10, 60, 120}, {500, 300, 60, 120}}));
}

TEST(ScaledScreen, APictureOfAnotherSizeIsNotShown) {
    ScaledScreen screen;
    screen.Reset(640, 480, 1920, 1080);
    EXPECT_TRUE(screen.Update(NoisePicture(320, 240, 1)).empty());
    EXPECT_TRUE(screen.Screen() == Picture(1920, 1080, kBlack));
}

}  // namespace
