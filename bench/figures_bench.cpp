// The figure library: drawing every figure of the cast table (what a full rebuild of the pictures
// and the cast page draws), and one 60x120 frame.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "generator/figures.h"

namespace {

QGuiApplication* App() {
    static int argc = 1;
    static char name[] = "figures_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app;
}

void BM_WholeCast(benchmark::State& state) {
    App();
    const auto cast = figures::Cast();
    for (auto _ : state)
        for (const auto& e : cast) benchmark::DoNotOptimize(figures::Frame(e.figure, e.frame, e.place));
    state.counters["figures"] = double(cast.size());
}
BENCHMARK(BM_WholeCast)->Unit(benchmark::kMillisecond);

void BM_OneWalkFrame(benchmark::State& state) {
    App();
    figures::Figure f;
    f.who = figures::Who::Morne;
    f.view = figures::View::Right;
    f.pose = figures::Pose::Walk;
    for (auto _ : state) benchmark::DoNotOptimize(figures::Frame(f, QSize(60, 120)));
}
BENCHMARK(BM_OneWalkFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
