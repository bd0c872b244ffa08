// The saver window's present: a 640x480 logical screen scaled (proportions kept) onto a real screen,
// and one scene picture composed off-screen.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/gfx/picture.h"
#include "platform/gfx/raster.h"
#include "platform/saver/saver.h"
#include "platform/saver/scaled_screen.h"
#include "testing/noise_picture.h"

using namespace platform;

namespace {

using testing_support::NoisePicture;

void BM_PresentScaled(benchmark::State& state) {
    const Picture logical = NoisePicture(640, 480, 1);
    Picture screen(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        saver::PresentScaled(logical, screen);
        benchmark::DoNotOptimize(screen.Pixels().data());
    }
    state.SetLabel("640x480 -> " + std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)));
}
BENCHMARK(BM_PresentScaled)->Args({1920, 1080})->Args({1024, 768})->Args({2560, 1440})->Unit(benchmark::kMillisecond);

// One present of the saver window, before and after presenting only what changed: a 60x120
// figure changed in the picture (argument 2: 0), or the whole picture (1). "Before" scales the
// whole picture at every present, whatever changed; "after" compares the picture with the one
// shown and scales the changed rectangles. bytes_sent: what goes to the X server per present.
void PresentArgs(benchmark::internal::Benchmark* b) {
    for (auto [w, h] : {std::pair{1280, 1024}, {1920, 1080}, {3840, 2160}})
        for (int whole : {0, 1}) b->Args({w, h, whole});
}
void Change(Picture& logical, bool whole, int k) {
    if (whole) {
        logical.Fill(Color{std::uint8_t(k), 0, std::uint8_t(255 - k)});
        return;
    }
    Picture figure(60, 120, Color{std::uint8_t(k), 40, 80});
    BitBlt(logical, 250 + (k % 2) * 60, 200, 60, 120, figure, 0, 0, RasterOp::SrcCopy);
}
std::string PresentLabel(const benchmark::State& state) {
    return std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)) +
           (state.range(2) ? ", full frame" : ", 60x120 change");
}

void BM_PresentBefore(benchmark::State& state) {
    Picture logical = NoisePicture(640, 480, 1);
    Picture screen(int(state.range(0)), int(state.range(1)));
    int k = 0;
    for (auto _ : state) {
        Change(logical, state.range(2) != 0, k++ & 0xff);
        saver::PresentScaled(logical, screen);
        benchmark::DoNotOptimize(screen.Pixels().data());
    }
    state.counters["bytes_sent"] = double(screen.Width()) * screen.Height() * 4;
    state.SetLabel(PresentLabel(state));
}
BENCHMARK(BM_PresentBefore)->Apply(PresentArgs)->Unit(benchmark::kMicrosecond);

void BM_PresentAfter(benchmark::State& state) {
    Picture logical = NoisePicture(640, 480, 1);
    saver::ScaledScreen screen;
    screen.Reset(640, 480, int(state.range(0)), int(state.range(1)));
    screen.Update(logical);
    int k = 0;
    double sent = 0;
    for (auto _ : state) {
        Change(logical, state.range(2) != 0, k++ & 0xff);
        sent = 0;
        for (const auto& r : screen.Update(logical)) sent += double(r.width) * r.height * 4;
        benchmark::DoNotOptimize(screen.Screen().Pixels().data());
    }
    state.counters["bytes_sent"] = sent;
    state.SetLabel(PresentLabel(state));
}
BENCHMARK(BM_PresentAfter)->Apply(PresentArgs)->Unit(benchmark::kMicrosecond);

// One picture of a scene: background, two masked sprites of 60x120, the copy to the window.
void BM_ScenePicture(benchmark::State& state) {
    const Picture bg = NoisePicture(360, 260, 2), strip = NoisePicture(600, 120, 3), mask = NoisePicture(600, 120, 4);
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
