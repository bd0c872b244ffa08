// Dragging a borderless window: the window manager's move where there is one, else our own
// tracking loop. Either way the call returns when the left button is up, and timers keep
// ticking meanwhile.

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdint>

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

// A drag runs (any window's): the program is inside DragMove.
bool g_dragging = false;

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
    // One drag at a time. A press that arrives while a drag runs was queued behind the one that
    // started it, while the program was busy: the button is still down from it, and a second
    // request would reach the window manager in the middle of its move.
    if (g_dragging) return;
    // As on the original system, a move asked for once the button is up ends at once.
    PointerState start = ReadPointer();
    if (!start.leftDown) return;
    g_dragging = true;
    struct Reset {
        ~Reset() { g_dragging = false; }
    } reset;
    const int startLeft = left_, startTop = top_;
    const std::uint64_t life = life_;
    QWindow* window = widget_->windowHandle();
    const std::uintptr_t id = widget_->winId();
    const bool byWindowManager =
        window && detail::x11::Available() && detail::x11::RequestWindowManagerMove(widget_, start.x, start.y);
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
    // The button is up. A request that reached the window manager only after the release (it
    // came up between our look at the button and the window manager's taking the pointer)
    // started a move that waits for a release that never comes, holding the pointer and every
    // other window's move; the cancel ends it. It reaches the window manager after the release,
    // so a move that the release ended is not touched.
    if (byWindowManager) detail::x11::CancelWindowManagerMove(id);
    // Where the drag left the window: a window manager's move may not have been told to us.
    if (widget_ && life_ == life && !LearnPlace()) SyncPositionFromWindow();
}

}  // namespace platform
