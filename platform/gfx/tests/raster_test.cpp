/*
 * Tests BitBlt against ReferenceBlt, a pixel-by-pixel version that skips any pixel outside either
 * picture and reads from a copy of the source. Cases cover each operation's bitwise result and
 * opaque alpha, the two-step mask-and-sprite draw, clipping at every edge and at int32 extremes,
 * overlapping transfers within one picture, and null pictures.
 */
#include "platform/gfx/raster.h"
#include "testing/noise_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace platform {
namespace {

using testing_support::NoisePicture;

// Reference: the operation pixel by pixel with bounds checks on every access.
void ReferenceBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy, RasterOp op) {
    const Picture s = src;  // a copy, so overlapping self transfers read the original
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            auto sp = s.GetPixel(sx + i, sy + j);
            auto dp = dst.GetPixel(x + i, y + j);
            // Skipping a pixel outside either picture is exactly clipping against both pictures at
            // once.
            if (!sp || !dp) continue;
            const std::uint32_t S = sp->Pixel(), D = dp->Pixel();
            std::uint32_t r = S;
            if (op == RasterOp::SrcErase) r = S & ~D;
            if (op == RasterOp::SrcInvert) r = S ^ D;
            if (op == RasterOp::SrcAnd) r = S & D;
            dst.SetPixel(x + i, y + j, Color::FromPixel(r));
        }
}

TEST(BitBlt, OperationsAreBitwiseOnColourAndKeepAlphaOpaque) {
    // In the colour bits, S AND NOT D is 0x4821f0, S XOR D is 0x6969ff and S AND D is 0x128400.
    // The first two clear the alpha, because 0xff AND NOT 0xff and 0xff XOR 0xff are both 0, so
    // the expected values set it again.
    const std::uint32_t S = 0xff5aa5f0u, D = 0xff33cc0fu;
    struct Case { RasterOp op; std::uint32_t expected; } cases[] = {
        {RasterOp::SrcCopy, S},
        {RasterOp::SrcErase, 0xff000000u | (S & ~D & 0xffffffu)},
        {RasterOp::SrcInvert, 0xff000000u | ((S ^ D) & 0xffffffu)},
        {RasterOp::SrcAnd, S & D},
    };
    for (const Case& c : cases) {
        Picture src(1, 1, Color::FromPixel(S)), dst(1, 1, Color::FromPixel(D));
        EXPECT_TRUE(BitBlt(dst, 0, 0, 1, 1, src, 0, 0, c.op));
        EXPECT_EQ(dst.Pixels()[0], c.expected) << int(c.op);
    }
}

TEST(BitBlt, MaskedSpriteLeavesEveryBackgroundPixelExact) {
    // A 6x4 figure: a filled rectangle in the middle of the frame, on a noisy background.
    const int w = 6, h = 4;
    Picture mask(w, h, kWhite), figure(w, h, kWhite);
    for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 5; ++x) {
            mask.SetPixel(x, y, kBlack);
            figure.SetPixel(x, y, RGB(200, 10 * x, 30 * y));
        }
    for (unsigned seed = 0; seed < 20; ++seed) {
        const Picture background = NoisePicture(16, 12, seed);
        Picture scene = background;
        // px runs from -3 to 10 and py from -2 to 8, so the 6x4 figure sometimes hangs off the
        // 16x12 scene.
        const int px = int(seed % 14) - 3, py = int(seed % 11) - 2;  // also partly outside
        // Where the mask is white, the erase leaves the inverted background and the XOR with white
        // figure pixels restores it. Where the mask is black, the erase leaves 0 and the XOR
        // writes the figure colour.
        BitBlt(scene, px, py, w, h, mask, 0, 0, RasterOp::SrcErase);
        BitBlt(scene, px, py, w, h, figure, 0, 0, RasterOp::SrcInvert);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const int fx = x - px, fy = y - py;
                const auto m = mask.GetPixel(fx, fy);
                // Outside the frame the mask gives no value, so the scene there must equal the
                // background.
                if (m && *m == kBlack)
                    EXPECT_EQ(scene.GetPixel(x, y), figure.GetPixel(fx, fy));
                else
                    EXPECT_EQ(scene.GetPixel(x, y), background.GetPixel(x, y)) << x << "," << y;
            }
    }
}

TEST(BitBlt, ClipsAgainstBothPicturesLikeThePixelwiseReference) {
    const Picture src = NoisePicture(82, 40, 1);
    // The extreme case puts x near INT_MAX, where x + w would overflow in 32 bits. The last case
    // ends exactly at x = 0, so nothing is left after clipping.
    struct Case { const char* what; int dw, dh, x, y, w, h, sx, sy; bool any; } cases[] = {
        {"inside", 100, 50, 5, 5, 20, 10, 3, 4, true},
        {"source wider than its picture (83 of 82)", 100, 50, 0, 0, 83, 40, 0, 0, true},
        {"wider than the destination (680 onto 640)", 64, 48, 0, 0, 68, 48, 0, 0, true},
        {"negative destination origin", 100, 50, -7, -3, 30, 20, 0, 0, true},
        {"negative source origin", 100, 50, 10, 10, 30, 20, -5, -9, true},
        {"both origins negative, different amounts", 100, 50, -4, -12, 30, 30, -9, -2, true},
        {"source past the right edge", 100, 50, 0, 0, 10, 10, 80, 0, true},
        {"past the bottom and right of the destination", 30, 20, 25, 15, 20, 20, 0, 0, true},
        {"one-pixel row along a diagonal", 30, 20, 29, 19, 1, 1, 81, 39, true},
        {"entirely left of the destination", 30, 20, -60, 0, 60, 10, 0, 0, false},
        {"source origin beyond the source", 30, 20, 0, 0, 10, 10, 82, 0, false},
        {"zero width", 30, 20, 0, 0, 0, 10, 0, 0, false},
        {"negative height", 30, 20, 0, 0, 10, -5, 0, 0, false},
        {"extreme coordinates", 30, 20, 2147483600, -2147483600, 2147483647, 2147483647, 0, 0, false},
        {"huge size from a negative origin", 30, 20, -5, -5, 2147483647, 2147483647, -5, -5, true},
        {"huge size ending before the picture", 30, 20, -2147483647, 0, 2147483647, 5, 0, 0, false},
    };
    for (const Case& c : cases) {
        for (RasterOp op : {RasterOp::SrcCopy, RasterOp::SrcInvert}) {
            Picture dst = NoisePicture(c.dw, c.dh, 2), expected = dst;
            // Huge sizes skip the reference, which would loop over billions of pixels; only the
            // returned flag is checked for them.
            if (c.w < 1000) ReferenceBlt(expected, c.x, c.y, c.w, c.h, src, c.sx, c.sy, op);
            const bool any = BitBlt(dst, c.x, c.y, c.w, c.h, src, c.sx, c.sy, op);
            EXPECT_EQ(any, c.any) << c.what;
            if (c.w < 1000) {
                EXPECT_TRUE(dst == expected) << c.what;
            }
        }
    }
}

TEST(BitBlt, HugeSizeFromNegativeOriginCopiesTheOverlap) {
    const Picture src = NoisePicture(10, 10, 3);
    Picture dst(10, 10, kBlack);
    // Both origins are moved by the same cut, so destination (0,0) takes source (0,0).
    EXPECT_TRUE(BitBlt(dst, -5, -7, 2147483647, 2147483647, src, -5, -7, RasterOp::SrcCopy));
    EXPECT_TRUE(dst == src);
}

TEST(BitBlt, OverlappingTransfersWithinOnePictureReadTheOriginal) {
    // Destinations shifted down, up, right, left and diagonally against their sources, one that is
    // clipped on both sides, and one that copies a rectangle onto itself.
    struct Case { int x, y, w, h, sx, sy; } cases[] = {
        {3, 2, 20, 10, 0, 0}, {0, 0, 20, 10, 3, 2}, {5, 0, 20, 10, 0, 0}, {0, 0, 20, 10, 5, 0},
        {0, 4, 20, 10, 0, 0}, {0, 0, 20, 10, 0, 4}, {-3, 1, 30, 20, 2, -1}, {0, 0, 30, 20, 0, 0},
    };
    for (const Case& c : cases)
        for (RasterOp op : {RasterOp::SrcCopy, RasterOp::SrcErase, RasterOp::SrcInvert, RasterOp::SrcAnd}) {
            Picture p = NoisePicture(30, 20, 4), expected = p;
            // The reference copies the source before writing, so it gives the result expected of
            // the original pixels.
            ReferenceBlt(expected, c.x, c.y, c.w, c.h, expected, c.sx, c.sy, op);
            BitBlt(p, c.x, c.y, c.w, c.h, c.sx, c.sy, op);
            EXPECT_TRUE(p == expected) << c.x << "," << c.y << " from " << c.sx << "," << c.sy << " op "
                                       << int(op);
            Picture q = NoisePicture(30, 20, 4);
            // Passing the same picture as both arguments must give the same result as the
            // one-picture overload.
            BitBlt(q, c.x, c.y, c.w, c.h, q, c.sx, c.sy, op);  // same picture passed twice
            EXPECT_TRUE(q == expected);
        }
}

TEST(BitBlt, NullPicturesTransferNothing) {
    Picture empty, some(4, 4);
    // A null picture has zero size, so the clip leaves nothing in either direction and the other
    // picture stays untouched.
    EXPECT_FALSE(BitBlt(empty, 0, 0, 4, 4, some, 0, 0, RasterOp::SrcCopy));
    EXPECT_FALSE(BitBlt(some, 0, 0, 4, 4, empty, 0, 0, RasterOp::SrcCopy));
    EXPECT_TRUE(some == Picture(4, 4));
}

}  // namespace
}  // namespace platform
