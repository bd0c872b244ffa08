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

namespace {

// A form of 40 controls (30 images in a grid, 10 picture boxes holding nothing) for the drag.
const platform::FormDef& DragFormDef() {
    static const platform::FormDef def = [] {
        platform::FormDef d;
        d.caption = "drag";
        d.border = platform::BorderStyle::None;
        d.width = 640;
        d.height = 400;
        for (int i = 0; i < 30; ++i)
            d.controls.push_back({.name = "imgCell", .index = i, .kind = platform::ControlKind::Image,
                                  .left = 10 + (i % 10) * 62, .top = 10 + (i / 10) * 62, .width = 56, .height = 56});
        for (int i = 0; i < 10; ++i)
            d.controls.push_back({.name = "picBin", .index = i, .kind = platform::ControlKind::PictureBox,
                                  .left = 10 + i * 62, .top = 300, .width = 56, .height = 56});
        return d;
    }();
    return def;
}

class frmDrag : public platform::Form {
public:
    frmDrag() : Form(DragFormDef()) {
        imgCell.MouseDown = [this](int i, const platform::MouseEvent&) { imgCell[i].Drag(); };
        imgCell.DragOver = [this](int, platform::Control&, int, int, platform::DragState) { ++overs; };
        picBin.DragOver = [this](int, platform::Control&, int, int, platform::DragState) { ++overs; };
    }
    platform::ControlArray<platform::Image> imgCell{this, "imgCell"};
    platform::ControlArray<platform::PictureBox> picBin{this, "picBin"};
    long overs = 0;
};

// One move of the pointer during a control drag: the control under it found, its DragOver run
// and the outline moved and painted.
void BM_ControlDragMoveOver40Controls(benchmark::State& state) {
    App();
    frmDrag form;
    form.Show();
    platform::MouseEvent press;
    press.button = platform::kLeftButton;
    press.x = press.y = 5;
    form.DispatchMouseDown(&form.imgCell[0], press);
    int step = 0;
    for (auto _ : state) {
        // Across the grid and the bins and back.
        const int x = 5 + (step * 7) % 630, y = 5 + (step * 3) % 390;
        form.ControlDragMoved(x, y);
        QCoreApplication::processEvents();
        ++step;
    }
    form.CancelControlDrag();
    state.counters["DragOver"] = double(form.overs);
    form.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_ControlDragMoveOver40Controls)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
