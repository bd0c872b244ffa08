// Dragging a borderless window: the window manager's move where there is one, else our own
// tracking loop. Either way the call returns when the left button is up, and timers keep
// ticking meanwhile.

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/forms/harness.h"
#include "platform/forms/internal.h"

namespace platform {

using detail::RT;

namespace {

struct PointerState {
    int x = 0, y = 0;
    bool leftDown = false;
};

PointerState ReadPointer() {
    PointerState s;
    if (!detail::x11::QueryPointer(s.x, s.y, s.leftDown)) {
        QPoint p = QCursor::pos();
        s.x = p.x();
        s.y = p.y();
        s.leftDown = QGuiApplication::mouseButtons() & Qt::LeftButton;
    }
    return s;
}

}  // namespace

void Form::DragMove() {
    if (!loaded_ || !visible_) return;
    MarkDragged();
    auto& rt = RT();
    if (rt.backend == Backend::Headless) {
        if (rt.harness) rt.harness->RunDrag(*this);
        return;
    }
    if (!widget_) return;
    PointerState start = ReadPointer();
    if (!start.leftDown) return;
    const int startLeft = left_, startTop = top_;
    const std::uint64_t life = life_;
    QWindow* window = widget_->windowHandle();
    const bool byWindowManager = window && detail::x11::Available() && window->startSystemMove();
    bool done = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        PointerState now = ReadPointer();
        if (!byWindowManager && widget_ && life_ == life && (now.x != start.x || now.y != start.y)) {
            Move(startLeft + now.x - start.x, startTop + now.y - start.y, Width(), Height());
            detail::x11::Flush();
        }
        if (!now.leftDown || !widget_ || life_ != life) {
            done = true;
            detail::WakeLoop();
        }
    });
    poll.start();
    detail::RunLoopUntil([&] { return done; }, "window drag");
    poll.stop();
    // Where the drag left the window: a window manager's move may not have been told to us.
    if (widget_ && life_ == life && !LearnPlace()) SyncPositionFromWindow();
}

}  // namespace platform
