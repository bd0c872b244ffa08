/*
 * Tests the text and shape drawing functions on Picture. Unit conversion and font-name mapping
 * need no Qt application; the drawing tests do and run under the Text fixture. Results are checked
 * pixel by pixel: which colours appear, where ink lands relative to the given position and to
 * MeasureText, and that drawing is clipped to the picture. The layer test also uses BitBlt to
 * check that two drawings of the same text cover the same pixels.
 */
#include "platform/gfx/text.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <set>

#include "platform/gfx/raster.h"

namespace platform {
namespace {

// Text needs a QGuiApplication; the tests make one on the offscreen platform.
class Text : public ::testing::Test {
protected:
    // Runs once before the suite's tests, and an application already made in this process is
    // reused. The offscreen platform is chosen only when QT_QPA_PLATFORM is unset. argc and argv
    // are static because QGuiApplication keeps references to them while it lives, and it is never
    // deleted here.
    static void SetUpTestSuite() {
        if (QCoreApplication::instance()) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "platform_gfx_tests";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
};

std::set<std::uint32_t> Colours(const Picture& p) { return {p.Pixels().begin(), p.Pixels().end()}; }

TEST(TextUnits, PointsToPixelsAt96Dpi) {
    EXPECT_EQ(PointsToPixels(9), 12);
    EXPECT_EQ(PointsToPixels(12), 16);
    EXPECT_EQ(PointsToPixels(10.5), 14);
    EXPECT_EQ(PointsToPixels(11), 15);  // 14.67
    EXPECT_EQ(ResolveFontFamily("ＭＳ ゴシック"), "IPAGothic");
    EXPECT_EQ(ResolveFontFamily("MS PGothic"), "IPAPGothic");
    EXPECT_EQ(ResolveFontFamily("ＭＳ Ｐゴシック"), "IPAPGothic");
    EXPECT_EQ(ResolveFontFamily("IPAGothic"), "IPAGothic");
}

TEST_F(Text, WithoutAntialiasingOnlyInkAndBackgroundColoursAppear) {
    for (bool bold : {false, true}) {
        // With antialiasing off, the set of pixel values must be exactly background and ink, for
        // regular and bold alike and for the CJK characters too.
        Picture p(120, 30, RGB(10, 200, 30));
        Font font{"ＭＳ Ｐゴシック", 12, bold};
        DrawText(p, 2, 3, "12月 Sun 土曜日", font, RGB(250, 0, 120), false);
        const auto colours = Colours(p);
        EXPECT_EQ(colours, (std::set<std::uint32_t>{RGB(10, 200, 30).Pixel(), RGB(250, 0, 120).Pixel()}));
    }
    Picture aa(120, 30, kWhite);
    DrawText(aa, 2, 3, "12月 Sun", Font{}, kBlack, true);
    EXPECT_GT(Colours(aa).size(), 2u);  // anti-aliased edges are in between
}

TEST_F(Text, TwoLayersDrawnAlikeCombineExactlyWithAndXor) {
    // A black-on-white layer ANDed and a colour-on-black layer XORed give the colour exactly
    // where the glyphs are and leave the rest of the background.
    const Font font{"ＭＳ ゴシック", 16, true};
    // ANDing with the mask must leave target unchanged where the mask is white and clear it where
    // the glyphs are black. XOR with the ink then writes red exactly on the glyphs and changes
    // nothing where the ink is black. This only works if both layers cover identical pixels, which
    // drawing the same text at the same place without antialiasing gives.
    Picture mask(100, 24, kWhite), ink(100, 24, kBlack), target(100, 24, RGB(40, 80, 120));
    DrawText(mask, 1, 1, "2026年", font, kBlack, false);
    DrawText(ink, 1, 1, "2026年", font, RGB(255, 0, 0), false);
    const Picture background = target;
    BitBlt(target, 0, 0, 100, 24, mask, 0, 0, RasterOp::SrcAnd);
    BitBlt(target, 0, 0, 100, 24, ink, 0, 0, RasterOp::SrcInvert);
    int glyph = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 100; ++x) {
            if (mask.GetPixel(x, y) == kBlack) {
                ++glyph;
                EXPECT_EQ(target.GetPixel(x, y), RGB(255, 0, 0));
            } else {
                EXPECT_EQ(target.GetPixel(x, y), background.GetPixel(x, y));
            }
        }
    // More than 30 glyph pixels shows the text was actually drawn; an empty mask would pass the
    // loop with no checks made.
    EXPECT_GT(glyph, 30);
}

TEST_F(Text, TextStartsAtTheGivenTopLeftAndMeasuresItsInk) {
    const Font font{"IPAGothic", 12};
    const Size size = MeasureText("8888", font);
    EXPECT_EQ(size.width, 24);  // a fixed-pitch face: half-width digits are 6 px at 12 px
    EXPECT_GE(size.height, 12);
    EXPECT_LE(size.height, 16);
    EXPECT_EQ(MeasureText("月", font).width, 12);
    EXPECT_GT(MeasureText("88", Font{"IPAGothic", 12, true}).width, 0);
    EXPECT_EQ(MeasureText("", font).width, 0);

    Picture p(60, 40, kWhite);
    DrawText(p, 10, 20, "8888", font, kBlack, false);
    // The starting values lie outside the 60 by 40 picture, so if nothing was drawn minY stays 99
    // and the last check fails.
    int minX = 99, minY = 99, maxX = -1, maxY = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (p.GetPixel(x, y) == kBlack) {
                minX = std::min(minX, x), minY = std::min(minY, y);
                maxX = std::max(maxX, x), maxY = std::max(maxY, y);
            }
    EXPECT_GE(minX, 10);
    EXPECT_GE(minY, 20);
    EXPECT_LT(maxX, 10 + size.width);
    EXPECT_LT(maxY, 20 + size.height);
    EXPECT_LT(minY, 20 + size.height / 2);  // the digits are not pushed below the cell
}

TEST_F(Text, ShapesStayInsideThePictureAndUseOnlyTheColour) {
    Picture p(40, 40, kWhite);
    DrawCircle(p, 20, 20, 10, kBlack);
    // (20,10) and (30,20) are the top and right points of the radius-10 outline around (20,20).
    EXPECT_EQ(p.GetPixel(20, 10), kBlack);
    EXPECT_EQ(p.GetPixel(30, 20), kBlack);
    EXPECT_EQ(p.GetPixel(20, 20), kWhite);  // an outline, not a disc
    EXPECT_EQ(Colours(p).size(), 2u);
    DrawCircle(p, 0, 0, 100, kBlack);  // mostly outside: clipped
    DrawLine(p, -10, 5, 50, 5, RGB(1, 2, 3));
    EXPECT_EQ(p.GetPixel(0, 5), RGB(1, 2, 3));
    EXPECT_EQ(p.GetPixel(39, 5), RGB(1, 2, 3));
    // x from -5 with width 100 is clipped to columns 0..39, and y 30 with height 100 to rows
    // 30..39; row 29 stays untouched.
    FillRect(p, -5, 30, 100, 100, RGB(4, 5, 6));
    EXPECT_EQ(p.GetPixel(0, 39), RGB(4, 5, 6));
    EXPECT_EQ(p.GetPixel(39, 30), RGB(4, 5, 6));
    EXPECT_NE(p.GetPixel(39, 29), RGB(4, 5, 6));
    // Rectangles wholly outside, on every side, leave the picture as it was.
    const Picture before = p;
    for (auto [x, y] : {std::pair{-60, 0}, std::pair{50, 0}, std::pair{0, -60}, std::pair{0, 50}})
        FillRect(p, x, y, 20, 20, RGB(7, 8, 9));
    EXPECT_TRUE(std::ranges::equal(p.Pixels(), before.Pixels()));
    // A default-constructed picture; nothing is checked, the calls just have to return.
    Picture empty;
    DrawCircle(empty, 0, 0, 3, kBlack);
    DrawText(empty, 0, 0, "x", Font{}, kBlack, false);
    FillRect(empty, 0, 0, 3, 3, kBlack);
}

}  // namespace
}  // namespace platform
