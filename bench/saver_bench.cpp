// The saver window's present: a 640x480 logical screen scaled (proportions kept) onto a real screen,
// and one scene picture composed off-screen.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/gfx/picture.h"
#include "platform/gfx/raster.h"
#include "platform/saver/saver.h"

using namespace platform;

namespace {

Picture Noise(int w, int h, unsigned seed) {
    Picture p(w, h);
    std::mt19937 rng(seed);
    for (auto& px : p.Pixels()) px = 0xff000000u | (rng() & 0xffffffu);
    return p;
}

void BM_PresentScaled(benchmark::State& state) {
    const Picture logical = Noise(640, 480, 1);
    Picture screen(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        saver::PresentScaled(logical, screen);
        benchmark::DoNotOptimize(screen.Pixels().data());
    }
    state.SetLabel("640x480 -> " + std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)));
}
BENCHMARK(BM_PresentScaled)->Args({1920, 1080})->Args({1024, 768})->Args({2560, 1440})->Unit(benchmark::kMillisecond);

// One picture of a scene: background, two masked sprites of 60x120, the copy to the window.
void BM_ScenePicture(benchmark::State& state) {
    const Picture bg = Noise(360, 260, 2), strip = Noise(600, 120, 3), mask = Noise(600, 120, 4);
    Picture off(680, 480, kBlack), window(640, 480, kBlack);
    int k = 0;
    for (auto _ : state) {
        BitBlt(off, 0, 0, 360, 260, bg, 0, 0, RasterOp::SrcCopy);
        for (int s = 0; s < 2; ++s) {
            BitBlt(off, 40 + 100 * s, 80, 60, 120, mask, (k % 10) * 60, 0, RasterOp::SrcErase);
            BitBlt(off, 40 + 100 * s, 80, 60, 120, strip, (k % 10) * 60, 0, RasterOp::SrcInvert);
        }
        BitBlt(window, 140, 110, 360, 260, off, 0, 0, RasterOp::SrcCopy);
        benchmark::DoNotOptimize(window.Pixels().data());
        ++k;
    }
}
BENCHMARK(BM_ScenePicture)->Unit(benchmark::kMicrosecond);

}  // namespace
