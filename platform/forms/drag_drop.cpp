// Drag and drop between controls. A drag starts from a MouseDown handler (Control::Drag) and
// lives on the press: while the button is held an outline of the source follows the pointer
// and the control (or form) under it gets DragOver; the release drops on what is under the
// pointer. The press gives no MouseUp and no Click. The second press of a double click raises
// DblClick (never MouseDown), so it starts no drag: a double click on a control that drags on
// MouseDown gives MouseDown, DragDrop onto itself, DblClick, MouseUp.

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/forms/form.h"
#include "platform/forms/internal.h"

namespace platform {

using detail::RT;

namespace {

Qt::CursorShape CursorFor(MousePointer p) {
    switch (p) {
        case MousePointer::Hourglass: return Qt::WaitCursor;
        case MousePointer::NoDrop: return Qt::ForbiddenCursor;
        default: return Qt::ArrowCursor;
    }
}

// The outline of the dragged control: a frame of two pixels, shown above everything and
// transparent to the mouse.
class DragOutlineWidget : public QWidget {
public:
    DragOutlineWidget(int w, int h)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                               Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        w = std::max(w, 4);
        h = std::max(h, 4);
        resize(w, h);
        setMask(QRegion(0, 0, w, h) - QRegion(2, 2, w - 4, h - 4));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.setPen(QColor(192, 192, 192));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

bool IsLive() { return RT().backend == Backend::Live && qApp; }

}  // namespace

// ---------------------------------------------------------------- Control

void Control::Drag(DragAction action) {
    EnsureLoaded();
    Form& f = *form_;
    switch (action) {
        case DragAction::Begin:
            // Only while a button is held: the drag lives on the press.
            if (f.HasPress() && kind_ != ControlKind::Timer && kind_ != ControlKind::Menu) f.BeginControlDrag(*this);
            break;
        case DragAction::End:
            if (f.DragSource() == this) f.ControlDragReleased(f.DragPointer().x, f.DragPointer().y);
            break;
        case DragAction::Cancel:
            if (f.DragSource() == this) f.CancelControlDrag();
            break;
    }
}

void Control::SetMousePointer(MousePointer pointer) {
    EnsureLoaded();
    pointer_ = pointer;
    if (widget_ && IsLive()) {
        if (pointer == MousePointer::Default)
            widget_->unsetCursor();
        else
            widget_->setCursor(CursorFor(pointer));
    }
    if (form_->DragSource() == this) form_->SyncDragPointer();
}

// ---------------------------------------------------------------- Form

Region::Point Form::PressToClient(const MouseEvent& e) const {
    Region::Point p{e.x, e.y};
    if (pressTarget_) {
        auto o = ControlOrigin(pressTarget_);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

void Form::BeginControlDrag(Control& source) {
    if (dragSource_ == &source) return;
    if (dragSource_) CancelControlDrag();
    dragSource_ = &source;
    dragOver_ = nullptr;
    dragOverForm_ = dragOverAny_ = false;
    dragX_ = pressX_;
    dragY_ = pressY_;
    auto o = ControlOrigin(&source);
    dragGrabX_ = pressX_ - o.x;
    dragGrabY_ = pressY_ - o.y;
    if (IsLive() && widget_) {
        delete dragOutline_;
        dragOutline_ = new DragOutlineWidget(source.Width(), source.Height());
        QApplication::setOverrideCursor(CursorFor(source.GetMousePointer()));
        ControlDragMoved(dragX_, dragY_);
        dragOutline_->show();
        detail::x11::Flush();
    }
}

void Form::SyncDragPointer() {
    if (dragSource_ && IsLive() && QApplication::overrideCursor())
        QApplication::changeOverrideCursor(CursorFor(dragSource_->GetMousePointer()));
}

std::optional<Region::Rect> Form::DragOutline() const {
    if (!dragSource_) return std::nullopt;
    const int l = dragX_ - dragGrabX_, t = dragY_ - dragGrabY_;
    return Region::Rect{l, t, l + dragSource_->Width(), t + dragSource_->Height()};
}

void Form::DragOverTarget(Control* target, bool form, int x, int y, DragState state) {
    Control& source = *dragSource_;
    if (target) {
        auto o = ControlOrigin(target);
        target->FireDragOver(source, x - o.x, y - o.y, state);
    } else if (form) {
        Form_DragOver(source, x, y, state);
    }
}

void Form::ControlDragMoved(int x, int y) {
    if (!dragSource_) return;
    dragX_ = x;
    dragY_ = y;
    if (dragOutline_ && widget_) {
        QPoint at = widget_->mapToGlobal(QPoint(x - dragGrabX_, y - dragGrabY_ + clientTop_));
        dragOutline_->move(at);
    }
    // What the pointer is over: a control, the form's background, or nothing of this form.
    const bool inForm = x >= 0 && y >= 0 && x < width_ && y < height_ && (!region_ || region_->Contains(x, y));
    Control* target = inForm ? HitTest(x, y) : nullptr;
    const bool overForm = inForm && !target;
    const std::uint64_t serial = ++serial_;
    if (dragOverAny_ && (target != dragOver_ || overForm != dragOverForm_)) {
        Control* old = dragOver_;
        const bool oldForm = dragOverForm_;
        dragOver_ = nullptr;
        dragOverForm_ = dragOverAny_ = false;
        DragOverTarget(old, oldForm, x, y, DragState::Leave);
        if (!dragSource_ || serial_ != serial) return;  // the handler ended the drag
    }
    if (!inForm) return;
    const DragState state = dragOverAny_ ? DragState::Over : DragState::Enter;
    dragOver_ = target;
    dragOverForm_ = overForm;
    dragOverAny_ = true;
    DragOverTarget(target, overForm, x, y, state);
}

void Form::ControlDragReleased(int x, int y) {
    if (!dragSource_) return;
    dragX_ = x;
    dragY_ = y;
    Control& source = *dragSource_;
    const bool inForm = loaded_ && x >= 0 && y >= 0 && x < width_ && y < height_ && (!region_ || region_->Contains(x, y));
    Control* target = inForm ? HitTest(x, y) : nullptr;
    // The drag is over before the drop runs: the handler may start another or show a dialog.
    const bool wasOver = dragOverAny_;
    Control* over = dragOver_;
    const bool overForm = dragOverForm_;
    CancelControlDrag();
    if (!inForm) {
        // Released outside the form: what the pointer was over last is left.
        if (wasOver && (over || overForm)) {
            dragSource_ = &source;
            DragOverTarget(over, overForm, x, y, DragState::Leave);
            dragSource_ = nullptr;
        }
        return;
    }
    if (target) {
        auto o = ControlOrigin(target);
        target->FireDragDrop(source, x - o.x, y - o.y);
    } else {
        Form_DragDrop(source, x, y);
    }
}

void Form::CancelControlDrag() {
    if (!dragSource_) return;
    dragOver_ = nullptr;
    dragOverForm_ = dragOverAny_ = false;
    if (dragOutline_) {
        dragOutline_->hide();
        dragOutline_->deleteLater();
        dragOutline_ = nullptr;
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        detail::x11::Flush();
    }
    dragSource_ = nullptr;
}

void Form::ForgetControl(Control* c) {
    if (dragSource_ == c) CancelControlDrag();
    if (dragOver_ == c) dragOver_ = nullptr, dragOverAny_ = false;
}

}  // namespace platform
