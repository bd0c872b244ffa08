// Loading compiled-in pictures: what a program pays at start for each picture it shows.
#include <benchmark/benchmark.h>

#include "assets/tessavel_pictures.h"

namespace {

void BM_LoadHeroineStrip(benchmark::State& state) {  // 540 x 120
    constexpr auto key = assets::tessavel::Pic("frmClock.picChar");
    for (auto _ : state) benchmark::DoNotOptimize(assets::LoadPicture(key, 2));
}
BENCHMARK(BM_LoadHeroineStrip);

void BM_LoadWindowBackground(benchmark::State& state) {  // 196 x 210
    constexpr auto key = assets::tessavel::Pic("frmClock", -1);
    for (auto _ : state) benchmark::DoNotOptimize(assets::LoadPicture(key));
}
BENCHMARK(BM_LoadWindowBackground);

void BM_LoadAllPicturesOfTheClock(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& p : assets::tessavel::Embedded())
            benchmark::DoNotOptimize(platform::Picture::LoadFromData({p.data, p.size}));
}
BENCHMARK(BM_LoadAllPicturesOfTheClock);

}  // namespace
