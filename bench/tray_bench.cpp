// Adding the notification-area icon on a live display (run it under scripts/with-desktop.sh with
// SUITE_DESKTOP_TASKBAR=1, so tint2's systray takes the icon). Each iteration adds the icon and,
// outside the timing, lets it dock and deletes it again.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/forms/forms.h"
#include "platform/forms/tray.h"

namespace {

using namespace platform;

const FormDef kDef = {.caption = "トレイ", .showInTaskbar = false, .width = 100, .height = 50};

class frmBench : public Form {
public:
    frmBench() : Form(kDef) {}
};

void BM_TrayIconAdd(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "tray_bench";
    static char* argv[] = {name, nullptr};
    static auto* app = new Application(argc, argv, "トレイ");
    (void)app;
    frmBench form;
    form.Load();
    Picture icon(16, 16, Color{20, 40, 200});
    for (auto _ : state) {
        bool ok = NotifyIcon(TrayAction::Add, {&form, 1, icon, "ポムリカチェンジャー"});
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < end) {
            DoEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        NotifyIcon(TrayAction::Delete, {&form, 1, {}, {}});
        DoEvents();
        state.ResumeTiming();
    }
    state.counters["tray"] = IsTrayAvailable() ? 1 : 0;
    form.Unload();
}
BENCHMARK(BM_TrayIconAdd)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
