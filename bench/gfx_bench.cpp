// Raster operations and regions at the sizes the programs use.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/region.h"
#include "testing/noise_picture.h"

using namespace platform;

namespace {

using testing_support::NoisePicture;

// A 120x60 frame with an irregular figure (an ellipse with a hole) on a white ground.
Picture FigureFrame() {
    // The ground is white, so the region scan below takes white from corner (0, 0) as its
    // transparent colour; that corner lies outside the ellipse (d is about 2.3) and is never
    // painted.
    Picture p(120, 60, kWhite);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            // Each pixel is normalised to an ellipse centred at (60, 30) with half-axes 55 and 28.
            // Only 0.15 < d < 1 is painted, so the centre (60, 30), where d is 0, stays white and
            // forms the hole.
            const double dx = (x - 60) / 55.0, dy = (y - 30) / 28.0;
            const double d = dx * dx + dy * dy;
            // Red is fixed at 200, so no painted pixel can equal white and every ink pixel ends up
            // in a run.
            if (d < 1.0 && d > 0.15) p.SetPixel(x, y, RGB(200, x, y));
        }
    return p;
}

// The row scan the mascot uses: each run of pixels unlike pixel (0, 0) becomes a rectangle.
Region RegionFromPicture(const Picture& p, std::vector<Region::Rect>& rects) {
    rects.clear();
    // The colour of pixel (0, 0) counts as transparent, so the picture must have at least one
    // pixel.
    const std::uint32_t transparent = p.Row(0)[0];
    for (int y = 0; y < p.Height(); ++y) {
        const std::uint32_t* row = p.Row(y);
        int start = -1;
        for (int x = 0; x < p.Width(); ++x) {
            const bool ink = row[x] != transparent;
            if (ink && start < 0) start = x;
            // Rectangles are half-open: ink at x = 3..7 on row 2 followed by ground at x = 8 gives
            // {3, 2, 8, 3}.
            if (!ink && start >= 0) {
                rects.push_back({start, y, x, y + 1});
                start = -1;
            }
        }
        // A run that reaches the right edge is closed at the picture's width, since no ground
        // pixel ends it.
        if (start >= 0) rects.push_back({start, y, p.Width(), y + 1});
    }
    return Region::FromRects(rects);
}

void BM_Memcpy640x480(benchmark::State& state) {
    const Picture src = NoisePicture(640, 480, 1);
    Picture dst(640, 480);
    for (auto _ : state) {
        // A plain copy of the same buffer gives a baseline for the BitBlt figures below.
        std::memcpy(dst.Pixels().data(), src.Pixels().data(), src.Pixels().size_bytes());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(src.Pixels().size_bytes()));
}
BENCHMARK(BM_Memcpy640x480);

void BM_SrcCopy640x480(benchmark::State& state) {
    const Picture src = NoisePicture(640, 480, 1);
    Picture dst(640, 480);
    for (auto _ : state) {
        BitBlt(dst, 0, 0, 640, 480, src, 0, 0, RasterOp::SrcCopy);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(src.Pixels().size_bytes()));
}
BENCHMARK(BM_SrcCopy640x480);

// A 680-wide present clipped onto a 640-wide screen.
void BM_SrcCopy680Onto640(benchmark::State& state) {
    const Picture src = NoisePicture(680, 480, 1);
    Picture dst(640, 480);
    for (auto _ : state) {
        BitBlt(dst, 0, 0, 680, 480, src, 0, 0, RasterOp::SrcCopy);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SrcCopy680Onto640);

void BM_MaskedSprite60x120(benchmark::State& state) {
    Picture scene = NoisePicture(360, 260, 2);
    const Picture mask = NoisePicture(600, 120, 3), figure = NoisePicture(600, 120, 4);
    int frame = 0;
    for (auto _ : state) {
        // The mask pass always runs before the figure pass on the same rectangle. The source x
        // steps through ten 60-wide cells; frame 9 reads x = 540..599, the last cell of the
        // 600-wide strips.
        BitBlt(scene, 100, 70, 60, 120, mask, 60 * frame, 0, RasterOp::SrcErase);
        BitBlt(scene, 100, 70, 60, 120, figure, 60 * frame, 0, RasterOp::SrcInvert);
        frame = (frame + 1) % 10;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MaskedSprite60x120);

void BM_RegionFromMask120x60(benchmark::State& state) {
    const Picture frame = FigureFrame();
    std::vector<Region::Rect> rects;
    // The vector is cleared and refilled on every scan, so reserving ahead keeps reallocation out
    // of the timed loop.
    rects.reserve(2000);
    for (auto _ : state) {
        Region r = RegionFromPicture(frame, rects);
        benchmark::DoNotOptimize(r);
    }
    // One extra scan outside the timed loop reports how many rectangles the figure yields.
    state.counters["rects"] = double(RegionFromPicture(frame, rects).Rects().size());
}
BENCHMARK(BM_RegionFromMask120x60);

void BM_RegionBytesRoundTrip(benchmark::State& state) {
    std::vector<Region::Rect> rects;
    const Region region = RegionFromPicture(FigureFrame(), rects);
    for (auto _ : state) {
        auto bytes = region.ToBytes();
        auto back = Region::FromBytes(bytes);
        benchmark::DoNotOptimize(back);
    }
    state.counters["bytes"] = double(region.ToBytes().size());
}
BENCHMARK(BM_RegionBytesRoundTrip);

void BM_WindowOutlinePolygon(benchmark::State& state) {
    // A 256 x 480 outline whose four corners are cut by short diagonals.
    const std::vector<Region::Point> outline = {{0, 5}, {0, 474}, {4, 479}, {251, 479},
                                                {255, 475}, {255, 4}, {251, 0}, {5, 0}};
    for (auto _ : state) {
        Region r = Region::FromPolygon(outline, Region::FillMode::Alternate);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_WindowOutlinePolygon);

}  // namespace
