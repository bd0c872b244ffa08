// Opening a dialog of standard controls: the sample dialog (31 controls in frames: buttons,
// check and option boxes, text and combo boxes, scroll bars, labels) loaded, shown until it is
// on the screen, and unloaded. Runs on the X display in DISPLAY, else on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>
#include <memory>

#include "platform/forms/forms.h"
#include "platform/forms/tests/sample_dialog.h"

namespace {

platform::Application& App() {
    static int argc = 1;
    static char name[] = "forms_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<platform::Application> app = [] {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return std::make_unique<platform::Application>(argc, argv, "forms_bench");
    }();
    return *app;
}

void BM_OpenDialogOf31Controls(benchmark::State& state) {
    App();
    for (auto _ : state) {
        sample::frmDialog dlg;
        dlg.Show();
        platform::DoEvents();
        state.PauseTiming();
        dlg.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDialogOf31Controls)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
