// The harness's steps for control drags: the pointer moving with a button held, and the release.

#include "platform/forms/harness.h"
#include "platform/forms/internal.h"

namespace platform {

// Queues a step that resolves the control only when it runs, then turns (x, y) into client-area
// coordinates and from there into the coordinates of the control that took the press. A resolver
// that yields null, such as an array member whose form is unloaded, is logged in Dropped() and
// does nothing.
Harness& Harness::PointerStep(std::function<Control*()> control, Form* form, int x, int y, bool release) {
    return Do([this, control = std::move(control), form, x, y, release] {
        Control* c = control ? control() : nullptr;
        if (control && !c) {
            dropped_.push_back("pointer over a control that is not loaded");
            return;
        }
        Form& f = c ? c->Parent() : *form;
        int cx = x, cy = y;  // the place in the client area
        if (c) {
            auto o = f.ControlOrigin(c);
            cx += o.x, cy += o.y;
        }
        // Moves and releases only reach a form that holds a press; otherwise the input is logged
        // and dropped.
        if (!f.HasPress()) {
            dropped_.push_back(release ? "release without a press" : "pointer moved without a press");
            return;
        }
        MouseEvent e;
        // A release carries the pressed button; a move carries every button held now.
        e.button = release ? f.pressButton_ : buttonsDown_;
        e.x = cx, e.y = cy;
        if (Control* t = f.PressTarget()) {
            auto o = f.ControlOrigin(t);
            e.x -= o.x, e.y -= o.y;
        }
        if (release) {
            // The button is cleared before DispatchMouseUp, so handlers already see it released.
            buttonsDown_ &= ~f.pressButton_;
            Control* t = f.PressTarget();
            // Without a press target the form's bounds decide: with a width of 100, cx = 99 is
            // inside and cx = 100 is outside.
            const bool inside = t ? t->HitTest(e.x, e.y) : (cx >= 0 && cy >= 0 && cx < f.Width() && cy < f.Height());
            f.DispatchMouseUp(e, inside);
        } else {
            f.DispatchMouseMove(f.PressTarget(), e);
        }
    });
}

Harness& Harness::HoverOn(Control& c, int x, int y) {
    return PointerStep([&c] { return &c; }, nullptr, x, y, false);
}
Harness& Harness::HoverOn(ControlArrayBase& a, int index, int x, int y) {
    return PointerStep([&a, index] { return a.At(index); }, nullptr, x, y, false);
}
Harness& Harness::HoverAt(Form& f, int x, int y) { return PointerStep(nullptr, &f, x, y, false); }
Harness& Harness::DropOn(Control& c, int x, int y) { return PointerStep([&c] { return &c; }, nullptr, x, y, true); }
Harness& Harness::DropOn(ControlArrayBase& a, int index, int x, int y) {
    return PointerStep([&a, index] { return a.At(index); }, nullptr, x, y, true);
}
Harness& Harness::DropAt(Form& f, int x, int y) { return PointerStep(nullptr, &f, x, y, true); }

// Presses the source at (1, 1), then hovers over and releases on the target at (1, 1).
Harness& Harness::DragDrop(Control& source, Control& target, int button) {
    return MouseDown(source, button).HoverOn(target).DropOn(target);
}
Harness& Harness::DragDrop(ControlArrayBase& a, int from, ControlArrayBase& b, int to, int button) {
    return MouseDown(a, from, button).HoverOn(b, to).DropOn(b, to);
}

}  // namespace platform
