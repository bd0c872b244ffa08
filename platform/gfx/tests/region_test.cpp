/*
 * Tests the Region type: building regions from rectangles, polygons and poly-polygons in both fill
 * modes, combining them, moving them, and writing and reading them as bytes. Two helpers check
 * results without relying on Region: Area sums rectangle areas, and ExpectBanded checks the order
 * and shape of the rectangle list. Most tests either compare a region built one way with the same
 * area built another way, or probe single pixels with Contains, where left and top edges are
 * inside and right and bottom edges are not. The byte tests write little-endian headers and
 * rectangles by hand with Put. They require FromBytes to refuse damaged data and data whose
 * rectangles are not in band order.
 */
#include "platform/gfx/region.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

namespace platform {
namespace {

using P = Region::Point;
using Rect = Region::Rect;
using R = Region::Rect;
using FillMode = Region::FillMode;
using CombineMode = Region::CombineMode;

// Sums width times height in 64 bits so large regions cannot overflow int; it counts each pixel
// once only because a banded region's rectangles do not overlap.
long long Area(const Region& r) {
    long long a = 0;
    for (const R& rc : r.Rects()) a += (long long)rc.Width() * rc.Height();
    return a;
}

// Rectangles are y-x banded and canonical: sorted, non-touching within a band, equal heights
// per band, and no two touching bands with the same spans.
void ExpectBanded(const Region& region) {
    const auto& rs = region.Rects();
    for (std::size_t i = 0; i < rs.size(); ++i) {
        // An empty rectangle ends the check at once, because ASSERT returns from this helper.
        ASSERT_FALSE(rs[i].IsEmpty());
        if (i == 0) continue;
        const R& p = rs[i - 1];
        // Only neighbouring pairs are compared. A rectangle with the same top as its predecessor
        // must share its bottom and start strictly to its right, so touching spans such as [0,4)
        // and [4,8) fail and must already have been merged. A rectangle with a new top must start
        // at or below the previous band's bottom.
        if (rs[i].top == p.top) {
            EXPECT_EQ(rs[i].bottom, p.bottom);
            EXPECT_GT(rs[i].left, p.right);
        } else {
            EXPECT_GE(rs[i].top, p.bottom);
        }
    }
}

// One test shape: name labels failures, points are the polygon's vertices, bounds is the expected
// Region::Bounds, and inside and outside are the pixels Contains must accept or reject.
struct Outline {
    const char* name;
    std::vector<P> points;
    R bounds;
    std::vector<P> inside, outside;
};

// The window and control outlines the programs give to their windows; probes are pixels well
// away from any slanted edge, plus pixels on straight edges, where the fill rule is exact: the
// left and top edges belong to the region, the right and bottom edges do not.
TEST(Region, PolygonOutlinesOfTheWindows) {
    const std::vector<Outline> outlines = {
        {"dress-up clock (reaches past its window)",
         {{0, 6}, {0, 210}, {196, 210}, {210, 0}, {6, 0}},
         {0, 0, 210, 210},
         {{0, 100}, {100, 0}, {195, 209}, {0, 209}, {100, 100}, {200, 5}, {3, 5}},
         {{0, 0}, {1, 1}, {0, 210}, {100, 210}, {209, 200}, {209, 209}}},
        {"bath clock",
         {{0, 2}, {0, 167}, {3, 170}, {227, 170}, {230, 167}, {230, 2}, {228, 0}, {2, 0}},
         {0, 0, 230, 170},
         {{0, 2}, {0, 100}, {229, 100}, {115, 0}, {115, 169}, {115, 85}},
         {{0, 0}, {229, 0}, {0, 169}, {229, 169}, {230, 100}, {115, 170}, {-1, 100}, {115, -1}}},
        {"CD player",
         {{0, 2}, {0, 301}, {2, 303}, {229, 303}, {231, 301}, {232, 2}, {229, 0}, {2, 0}},
         {0, 0, 232, 303},
         {{0, 150}, {116, 0}, {116, 302}, {230, 150}},
         {{0, 0}, {231, 0}, {0, 302}, {231, 302}, {116, 303}, {232, 150}}},
        {"calendar",
         {{0, 5}, {0, 474}, {4, 479}, {251, 479}, {255, 475}, {255, 4}, {251, 0}, {5, 0}},
         {0, 0, 255, 479},
         {{0, 240}, {254, 240}, {127, 0}, {127, 478}, {5, 5}, {250, 474}},
         {{0, 0}, {1, 1}, {254, 0}, {0, 478}, {254, 478}, {255, 240}, {127, 479}}},
        {"timer dial octagon",
         {{37, 33}, {9, 104}, {37, 176}, {108, 204}, {180, 176}, {208, 104}, {180, 33}, {108, 5}},
         {9, 6, 208, 204},  // the pointed top vertex gives an empty span on row 5
         {{108, 104}, {108, 6}, {108, 203}, {12, 104}, {205, 104}, {40, 40}, {170, 170}},
         {{10, 10}, {20, 40}, {200, 40}, {20, 170}, {200, 170}, {108, 4}, {108, 205}, {208, 104}}},
        {"exit button triangle",
         {{0, 0}, {51, 51}, {51, 0}},
         {0, 0, 51, 51},
         {{40, 10}, {50, 1}, {50, 49}, {25, 0}},
         {{10, 40}, {1, 50}, {51, 10}, {25, 50}}},
        {"character window frame",
         {{0, 7}, {0, 17}, {2, 18}, {6, 18}, {6, 206}, {1, 206}, {0, 207}, {0, 217}, {1, 218}, {6, 218},
          {6, 223}, {18, 223}, {18, 218}, {190, 218}, {190, 223}, {202, 223}, {202, 218}, {207, 218},
          {208, 217}, {208, 207}, {207, 206}, {202, 206}, {202, 18}, {207, 17}, {208, 16}, {208, 7},
          {207, 6}, {202, 6}, {202, 1}, {201, 0}, {191, 0}, {190, 1}, {190, 6}, {18, 6}, {18, 1},
          {17, 0}, {7, 0}, {6, 1}, {6, 6}, {1, 6}},
         {0, 0, 208, 223},
         {{104, 110}, {3, 12}, {3, 212}, {205, 12}, {205, 212}, {12, 3}, {196, 3}, {12, 220}, {196, 220},
          {6, 100}, {201, 100}, {100, 6}, {100, 217}},
         {{3, 3}, {3, 100}, {205, 100}, {100, 3}, {100, 220}, {204, 3}, {3, 221}, {205, 221}, {202, 100},
          {5, 100}, {100, 5}, {100, 218}}},
    };
    // Both fill modes get the same expectations, so for these outlines the modes must agree. Take
    // the bath clock: (0,2) lies on the left edge and is inside, (230,100) lies on the right edge
    // x=230 and is outside, and (115,170) lies on the bottom edge and is outside. This is why each
    // bounds rectangle ends at the largest vertex coordinate rather than one past it.
    for (const Outline& o : outlines) {
        for (FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
            const Region r = Region::FromPolygon(o.points, mode);
            EXPECT_EQ(r.Bounds(), o.bounds) << o.name;
            ExpectBanded(r);
            for (P p : o.inside) EXPECT_TRUE(r.Contains(p.x, p.y)) << o.name << " (" << p.x << "," << p.y << ")";
            for (P p : o.outside) EXPECT_FALSE(r.Contains(p.x, p.y)) << o.name << " (" << p.x << "," << p.y << ")";
        }
    }
}

// Vertex coordinates map straight onto the half-open rectangle: corners (2,3) and (12,8) give
// columns 2..11 and rows 3..7, the same 10 by 5 pixels that FromRect covers.
TEST(Region, RectanglePolygonCoversExactlyTheRectangle) {
    const std::vector<P> square = {{2, 3}, {12, 3}, {12, 8}, {2, 8}};
    EXPECT_EQ(Region::FromPolygon(square, FillMode::Alternate), Region::FromRect({2, 3, 12, 8}));
}

TEST(Region, FillModesDifferOnlyWhereOutlinesOverlap) {
    // Two squares overlapping in [5,10)x[5,10), both drawn clockwise.
    const std::vector<P> pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
    const std::vector<int> counts = {4, 4};
    const Region winding = Region::FromPolyPolygon(pts, counts, FillMode::Winding);
    const Region alternate = Region::FromPolyPolygon(pts, counts, FillMode::Alternate);
    // Each square has 100 pixels and they share 25. Winding fills the overlap, where the count is
    // 2, giving 100+100-25 = 175; alternate drops it as an even crossing count, giving 150.
    EXPECT_EQ(Area(winding), 175);
    EXPECT_TRUE(winding.Contains(7, 7));
    EXPECT_EQ(Area(alternate), 150);
    EXPECT_FALSE(alternate.Contains(7, 7));
    // The second square drawn the other way round: winding counts cancel in the overlap.
    const std::vector<P> opposite = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {5, 15}, {15, 15}, {15, 5}};
    // With the second square reversed, the overlap counts +1 and -1, which sum to zero, so winding
    // leaves the same hole that alternate does.
    EXPECT_EQ(Region::FromPolyPolygon(opposite, counts, FillMode::Winding), alternate);
    // A self-intersecting star: winding fills the centre, alternate leaves it out.
    const std::vector<P> star = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
    // The star's centre is wound twice: a non-zero count for winding, an even one for alternate.
    EXPECT_TRUE(Region::FromPolygon(star, FillMode::Winding).Contains(50, 50));
    EXPECT_FALSE(Region::FromPolygon(star, FillMode::Alternate).Contains(50, 50));
}

TEST(Region, PolyPolygonOfLikeTurningOutlinesIsTheUnionOfThePolygons) {
    // Polygons all turning the same way: with winding every covered pixel has a non-zero count,
    // so the poly-polygon is the union of its polygons. Random triangles exercise slanted,
    // crossing and shared edges.
    std::mt19937 rng(11);
    // The fixed seed makes all 200 rounds repeat exactly, and the round number in a failure
    // message identifies the failing input.
    for (int round = 0; round < 200; ++round) {
        std::vector<P> pts;
        std::vector<int> counts;
        // Starts as the empty region, which Or leaves unchanged when the first triangle is added.
        Region unite;
        const int n = 1 + int(rng() % 4);
        for (int k = 0; k < n; ++k) {
            P a{int(rng() % 40), int(rng() % 40)}, b{int(rng() % 40), int(rng() % 40)}, c{int(rng() % 40), int(rng() % 40)};
            // The sign of the cross product of (b-a) and (c-a) gives the turning direction.
            // Swapping b and c on a negative sign makes every triangle turn the same way; a zero
            // value means the three points are collinear.
            const long long cross = (long long)(b.x - a.x) * (c.y - a.y) - (long long)(b.y - a.y) * (c.x - a.x);
            if (cross < 0) std::swap(b, c);
            const std::vector<P> tri = {a, b, c};
            pts.insert(pts.end(), tri.begin(), tri.end());
            counts.push_back(3);
            unite = Region::Combine(unite, Region::FromPolygon(tri, FillMode::Winding), CombineMode::Or);
        }
        EXPECT_EQ(Region::FromPolyPolygon(pts, counts, FillMode::Winding), unite) << "round " << round;
    }
}

TEST(Region, RowRunsAsPolygonsEqualTheSameRunsAsRectangles) {
    // A figure scanned row by row into one-pixel-high runs, as the mascot builds its shape.
    std::mt19937 rng(7);
    std::vector<P> pts;
    std::vector<int> counts;
    std::vector<R> rects;
    // Runs start at x 0..9, last 1..15 pixels and stop at x=120. Each run begins at least one
    // pixel after the previous end, so runs in a row never touch and need no merging within the
    // row.
    for (int y = 0; y < 60; ++y) {
        int x = int(rng() % 10);
        while (x < 120) {
            const int len = 1 + int(rng() % 15);
            const int end = std::min(120, x + len);
            pts.insert(pts.end(), {{x, y}, {end, y}, {end, y + 1}, {x, y + 1}});
            counts.push_back(4);
            rects.push_back({x, y, end, y + 1});
            x = end + 1 + int(rng() % 8);
        }
    }
    const Region fromRects = Region::FromRects(rects);
    ExpectBanded(fromRects);
    // Each run becomes a four-point outline; these outlines do not overlap, so the winding
    // poly-polygon must give exactly the union of the rectangles.
    EXPECT_EQ(Region::FromPolyPolygon(pts, counts, FillMode::Winding), fromRects);
    for (const R& r : rects) {
        EXPECT_TRUE(fromRects.Contains(r.left, r.top));
        EXPECT_TRUE(fromRects.Contains(r.right - 1, r.top));
        // right is exclusive, and the gap after every run is at least one pixel, so this pixel
        // never belongs to the next run.
        EXPECT_FALSE(fromRects.Contains(r.right, r.top));
    }
}

TEST(Region, FromRectsAcceptsAnyOrderAndMergesIntoCanonicalBands) {
    // {0,0,0,5} has zero width and {3,20,1,30} has left past right. Both must be dropped, since
    // the expected region is built from the other three only.
    const std::vector<R> shuffled = {{5, 5, 15, 15}, {0, 0, 10, 10}, {10, 0, 12, 3}, {0, 0, 0, 5}, {3, 20, 1, 30}};
    const Region r = Region::FromRects(shuffled);
    ExpectBanded(r);
    const Region expected = Region::Combine(
        Region::Combine(Region::FromRect({0, 0, 10, 10}), Region::FromRect({5, 5, 15, 15}), CombineMode::Or),
        Region::FromRect({10, 0, 12, 3}), CombineMode::Or);
    EXPECT_EQ(r, expected);
    // Rows with equal spans merge into one band.
    const std::vector<R> rows = {{0, 0, 4, 1}, {6, 0, 8, 1}, {0, 1, 4, 2}, {6, 1, 8, 2}, {0, 2, 8, 3}};
    // Rows 0 and 1 have the same spans [0,4) and [6,8) and merge into bands of height 2. Row 2's
    // single span [0,8) differs, so it stays a band of its own.
    const std::vector<R> expectedRects = {{0, 0, 4, 2}, {6, 0, 8, 2}, {0, 2, 8, 3}};
    EXPECT_EQ(Region::FromRects(rows).Rects(), expectedRects);
}

TEST(Region, CombineModes) {
    const Region a = Region::FromRect({0, 0, 10, 10});
    const Region b = Region::FromRect({5, 5, 15, 15});
    // a covers [0,10) squared and b covers [5,15) squared; the probes (2,2), (7,7) and (12,12) lie
    // only in a, in both, and only in b. Areas: And 25, Or 175, Xor 150, Diff is a minus b, 100-25
    // = 75, and Copy ignores b and keeps a's 100.
    struct Case { CombineMode mode; long long area; bool at2, at7, at12; } cases[] = {
        {CombineMode::And, 25, false, true, false},
        {CombineMode::Or, 175, true, true, true},
        {CombineMode::Xor, 150, true, false, true},
        {CombineMode::Diff, 75, true, false, false},
        {CombineMode::Copy, 100, true, true, false},
    };
    for (const Case& c : cases) {
        const Region r = Region::Combine(a, b, c.mode);
        ExpectBanded(r);
        EXPECT_EQ(Area(r), c.area) << int(c.mode);
        EXPECT_EQ(r.Contains(2, 2), c.at2) << int(c.mode);
        EXPECT_EQ(r.Contains(7, 7), c.at7) << int(c.mode);
        EXPECT_EQ(r.Contains(12, 12), c.at12) << int(c.mode);
    }
    // A rectangle XOR itself is the empty region a window is hidden with.
    const Region none = Region::Combine(a, a, CombineMode::Xor);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.Contains(0, 0));
    // An empty region reports a default-constructed rectangle as its bounds and equals a
    // default-constructed Region.
    EXPECT_EQ(none.Bounds(), R{});
    EXPECT_EQ(none, Region());
    // The empty region leaves b unchanged under Or and empties it under And.
    EXPECT_EQ(Region::Combine(Region(), b, CombineMode::Or), b);
    EXPECT_TRUE(Region::Combine(Region(), b, CombineMode::And).IsEmpty());
}

TEST(Region, OffsetMovesEveryRectangle) {
    Region r = Region::FromPolygon(std::vector<P>{{0, 0}, {51, 51}, {51, 0}}, FillMode::Alternate);
    const Region before = r;
    r.Offset(100, -20);
    // The triangle's bounds (0,0,51,51) moved by (100,-20) become (100,-20,151,31). (140,-10) is
    // the moved (40,10), which lies above the diagonal and so inside.
    EXPECT_EQ(r.Bounds(), (R{100, -20, 151, 31}));
    EXPECT_TRUE(r.Contains(140, -10));
    r.Offset(-100, 20);
    // Moving back by the opposite amounts must give an identical region, so Offset may only shift
    // the rectangles.
    EXPECT_EQ(r, before);
}

TEST(Region, DegenerateInputGivesEmptyRegions) {
    // Zero-width and inverted rectangles both give an empty region.
    EXPECT_TRUE(Region::FromRect({5, 5, 5, 10}).IsEmpty());
    EXPECT_TRUE(Region::FromRect({5, 5, 1, 10}).IsEmpty());
    // No points, one point or two points enclose no area.
    EXPECT_TRUE(Region::FromPolygon({}, FillMode::Alternate).IsEmpty());
    EXPECT_TRUE(Region::FromPolygon(std::vector<P>{{1, 1}}, FillMode::Alternate).IsEmpty());
    EXPECT_TRUE(Region::FromPolygon(std::vector<P>{{0, 0}, {10, 10}}, FillMode::Winding).IsEmpty());
    const std::vector<P> pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A count larger than the number of points, a negative count and no counts at all each give an
    // empty region.
    EXPECT_TRUE(Region::FromPolyPolygon(pts, std::vector<int>{5}, FillMode::Winding).IsEmpty());
    EXPECT_TRUE(Region::FromPolyPolygon(pts, std::vector<int>{-4}, FillMode::Winding).IsEmpty());
    EXPECT_TRUE(Region::FromPolyPolygon(pts, std::vector<int>{}, FillMode::Winding).IsEmpty());
}

// --- byte format ---

void Put(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    // Stores v little-endian at byte offset at, going through uint32 so negative values keep their
    // two's-complement bits. The caller must size b to at least at+4 bytes.
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(std::uint32_t(v) >> (8 * i));
}

TEST(RegionBytes, LayoutIsTheRegionDataHeaderAndRectangles) {
    // The union of [0,4)x[0,2) and [6,8)x[0,3) has three rectangles: band y 0..2 holds (0,0,4,2)
    // and (6,0,8,2), and band 2..3 holds (6,2,8,3).
    const Region r = Region::Combine(Region::FromRect({0, 0, 4, 2}), Region::FromRect({6, 0, 8, 3}), CombineMode::Or);
    const std::vector<std::uint8_t> bytes = r.ToBytes();
    // 32 header bytes plus 16 per rectangle: 80 for three.
    ASSERT_EQ(bytes.size(), 32u + 16u * 3);
    std::vector<std::int32_t> ints(bytes.size() / 4);
    std::memcpy(ints.data(), bytes.data(), bytes.size());  // little-endian host
    // Header words: header size 32, type 1, rectangle count 3, rectangle bytes 3*16 = 48, then the
    // bounds (0,0,8,3). Each rectangle follows as left, top, right, bottom.
    const std::vector<std::int32_t> expected = {32, 1, 3, 48, 0, 0, 8, 3,  // header
                                                0, 0, 4, 2, 6, 0, 8, 2, 6, 2, 8, 3};
    EXPECT_EQ(ints, expected);
}

TEST(RegionBytes, RoundTripIsExact) {
    // Covers the empty region, negative coordinates and a slanted outline with many bands. Writing
    // out the region read back must reproduce the same bytes.
    const std::vector<Region> regions = {
        Region(),
        Region::FromRect({-5, -7, 3, 2}),
        Region::FromPolygon(std::vector<P>{{37, 33}, {9, 104}, {37, 176}, {108, 204}, {180, 176}, {208, 104},
                                           {180, 33}, {108, 5}},
                            FillMode::Alternate),
    };
    for (const Region& r : regions) {
        const auto bytes = r.ToBytes();
        const auto back = Region::FromBytes(bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, r);
        EXPECT_EQ(back->ToBytes(), bytes);
    }
}

TEST(RegionBytes, DamagedDataGivesNothing) {
    const std::vector<std::uint8_t> good =
        Region::Combine(Region::FromRect({0, 0, 4, 2}), Region::FromRect({6, 0, 8, 3}), CombineMode::Or).ToBytes();
    // Each case overwrites one int32 at byte offset at with value and then truncates to length.
    // Offsets 0, 4, 8 and 12 are the header's size, type, count and rectangle-byte fields, and 32
    // is the first rectangle's left. nRgnSize 47 is one byte short of the 48 that three rectangles
    // need.
    struct Case { const char* what; std::size_t at; std::int32_t value; std::size_t length; } cases[] = {
        {"empty", 0, 32, 0},
        {"header cut", 0, 32, 31},
        {"last rectangle cut", 0, 32, good.size() - 1},
        {"dwSize wrong", 0, 36, good.size()},
        {"dwSize zero", 0, 0, good.size()},
        {"iType wrong", 4, 2, good.size()},
        {"nCount too big", 8, 4, good.size()},
        {"nCount huge", 8, 0x7fffffff, good.size()},
        {"nCount negative", 8, -1, good.size()},
        {"nCount most negative", 8, std::int32_t(0x80000000u), good.size()},
        {"nRgnSize smaller than the rectangles", 12, 47, good.size()},
        {"nRgnSize zero", 12, 0, good.size()},
        {"nRgnSize negative", 12, -48, good.size()},
        {"coordinate far out of range", 32, std::int32_t(0x80000000u), good.size()},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        Put(bad, c.at, c.value);
        bad.resize(c.length);
        EXPECT_FALSE(Region::FromBytes(bad).has_value()) << c.what;
    }
    // The unchanged data must be accepted, so each refusal above comes from its single change.
    ASSERT_TRUE(Region::FromBytes(good).has_value());
}

TEST(RegionBytes, ReaderSkipsEmptyRectanglesAndIgnoresTrailingBytes) {
    // 80 bytes of header and three rectangles plus 5 trailing bytes, all pre-filled with 0xee. The
    // trailing bytes are never overwritten and must be ignored.
    std::vector<std::uint8_t> b(32 + 16 * 3 + 5, 0xee);
    // nRgnSize 64 is larger than the 48 that three rectangles need and is accepted. Rectangle
    // (9,1,9,12) has zero width and must be skipped.
    const std::int32_t values[] = {32, 1, 3, 64, 0, 0, 0, 0,  // spare rectangle room; bounds not trusted
                                   0, 0, 4, 2, 9, 1, 9, 12, 6, 0, 8, 3};
    for (std::size_t i = 0; i < std::size(values); ++i) Put(b, 4 * i, values[i]);
    // (6,0)-(8,3) starts a band of its own below the empty rectangle's place in the order.
    const auto r = Region::FromBytes(b);
    // Once the empty rectangle is skipped, (0,0,4,2) and (6,0,8,3) share top 0 but not bottom: one
    // band with two bottoms.
    EXPECT_FALSE(r.has_value()) << "(0,0)-(4,2) and (6,0)-(8,3) overlap in y but are not one band";
    // Byte 32 + 32 + 4 = 68 is the top field of the rectangle at index 2. Writing 2 there makes it
    // (6,2,8,3), which starts exactly at the first band's bottom.
    Put(b, 32 + 32 + 4, 2);  // (6,2)-(8,3): a band below the first
    const auto fixed = Region::FromBytes(b);
    ASSERT_TRUE(fixed.has_value());
    EXPECT_EQ(fixed->Rects(), (std::vector<Rect>{{0, 0, 4, 2}, {6, 2, 8, 3}}));
}

// Rectangles as the data holds them, with an optional clip: what the reader makes of them.
TEST(RegionBytes, RectangleTable) {
    // Builds well-formed data for rects: exact count and byte size, zero bounds, and the fields in
    // left, top, right, bottom order, picked by indexing a std::array.
    auto bytes = [](const std::vector<Rect>& rects) {
        std::vector<std::uint8_t> b(32 + 16 * rects.size(), 0);
        const std::int32_t header[] = {32, 1, std::int32_t(rects.size()), std::int32_t(16 * rects.size())};
        for (std::size_t i = 0; i < 4; ++i) Put(b, 4 * i, header[i]);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const Rect& r = rects[i];
            for (std::size_t k = 0; k < 4; ++k)
                Put(b, 32 + 16 * i + 4 * k, std::array{r.left, r.top, r.right, r.bottom}[k]);
        }
        return b;
    };
    using Rects = std::vector<Rect>;
    // The clip used by several cases: a 60 by 60 frame at the origin.
    const std::optional<Rect> frame = Rect{0, 0, 60, 60};
    struct Case {
        const char* what;
        Rects in;
        std::optional<Rect> clip;
        std::optional<Rects> out;  // nullopt: refused as damaged
    };
    // Touching rectangles in a band, and equal bands one under the other, are merged. Overlaps and
    // any order other than y bands, then x within a band, are refused even when a clip is given.
    // Clipping example: (50,10,70,11) becomes (50,10,60,11), and rectangles wholly outside the
    // frame vanish instead of causing a refusal.
    const std::vector<Case> cases = {
        {"zero count: an empty region", {}, std::nullopt, Rects{}},
        {"zero count, clipped", {}, frame, Rects{}},
        {"banded", {{1, 0, 3, 1}, {5, 0, 9, 1}, {0, 2, 2, 4}}, frame, Rects{{1, 0, 3, 1}, {5, 0, 9, 1}, {0, 2, 2, 4}}},
        {"touching in a band: merged", {{1, 0, 3, 1}, {3, 0, 9, 1}}, std::nullopt, Rects{{1, 0, 9, 1}}},
        {"equal bands one under the other: merged", {{1, 0, 3, 1}, {1, 1, 3, 2}}, std::nullopt, Rects{{1, 0, 3, 2}}},
        {"overlapping in a band", {{1, 0, 5, 1}, {3, 0, 9, 1}}, std::nullopt, std::nullopt},
        {"one rectangle inside another", {{0, 0, 9, 9}, {2, 2, 4, 4}}, std::nullopt, std::nullopt},
        {"a band's rectangles out of x order", {{5, 0, 9, 1}, {1, 0, 3, 1}}, std::nullopt, std::nullopt},
        {"bands out of y order", {{0, 5, 1, 6}, {0, 0, 1, 1}}, std::nullopt, std::nullopt},
        {"one band with two bottoms", {{0, 0, 1, 2}, {3, 0, 4, 3}}, std::nullopt, std::nullopt},
        {"nested in y, disjoint in x", {{0, 0, 1, 9}, {2, 1, 3, 8}, {4, 2, 5, 7}}, frame, std::nullopt},
        {"out of the frame: cut to it",
         {{-5, -5, 10, 2}, {50, 10, 70, 11}, {0, 59, 60, 80}}, frame,
         Rects{{0, 0, 10, 2}, {50, 10, 60, 11}, {0, 59, 60, 60}}},
        {"wholly outside the frame: an empty region", {{100, 0, 200, 10}, {0, 70, 5, 80}}, frame, Rects{}},
        {"out of the frame without a clip: kept", {{-5, -5, 10, 2}}, std::nullopt, Rects{{-5, -5, 10, 2}}},
    };
    for (const Case& c : cases) {
        const auto r = Region::FromBytes(bytes(c.in), c.clip);
        // ASSERT rather than EXPECT: if data meant to be refused were accepted, *c.out below would
        // read an empty optional.
        ASSERT_EQ(r.has_value(), c.out.has_value()) << c.what;
        if (r) {
            EXPECT_EQ(r->Rects(), *c.out) << c.what;
        }
    }
}

// Crafted data that a sweep would turn into the square of its rectangles: 4001 rectangles nested
// in y and disjoint in x are refused, and no accepted data of a frame yields more rectangles than
// it holds.
TEST(RegionBytes, CraftedNestingIsRefusedAndClippedDataStaysSmall) {
    std::vector<Rect> nested;
    // Rectangle i spans x [2i,2i+1) and y [-i,60+i). Each lies strictly inside the next in y and
    // beside it in x, so no two share a band.
    for (int i = 0; i < 4001; ++i) nested.push_back({2 * i, -i, 2 * i + 1, 60 + i});
    std::vector<std::uint8_t> b(32 + 16 * nested.size());
    const std::int32_t header[] = {32, 1, std::int32_t(nested.size()), std::int32_t(16 * nested.size())};
    for (std::size_t i = 0; i < 4; ++i) Put(b, 4 * i, header[i]);
    // Rewrites the rectangle table in place; the header stays valid because the count is the same
    // for both writes.
    auto write = [&] {
        for (std::size_t i = 0; i < nested.size(); ++i) {
            const Rect& r = nested[i];
            for (std::size_t k = 0; k < 4; ++k) Put(b, 32 + 16 * i + 4 * k, std::array{r.left, r.top, r.right, r.bottom}[k]);
        }
    };
    write();
    EXPECT_FALSE(Region::FromBytes(b).has_value());
    // Refused even with a 120 by 60 clip, although cutting every rectangle to rows 0..59 would put
    // them all in one band.
    EXPECT_FALSE(Region::FromBytes(b, Rect{0, 0, 120, 60}).has_value());
    // The same rectangles as one band: accepted, and cut to the frame's 60 of them.
    for (auto& r : nested) r = {r.left, 0, r.right, 100};
    write();
    const auto r = Region::FromBytes(b, Rect{0, 0, 120, 60});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Rects().size(), 60u);
    EXPECT_EQ(r->Bounds(), (Rect{0, 0, 119, 60}));
}

}  // namespace
}  // namespace platform
