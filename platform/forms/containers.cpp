// Containers: frames and picture boxes holding other controls. A contained control is made in
// its container's widget (so it is drawn above the container and clipped by its inner area),
// is placed relative to that inner area (a negative place scrolls it out of sight, as a pane's
// canvas does), and the mouse finds it by looking inside the containers the point falls in.

#include <QWidget>

#include "platform/forms/form.h"
#include "platform/forms/internal.h"

namespace platform {

namespace {

constexpr int kMaxDepth = 16;  // containers inside containers, at most

// The stacking of siblings, bottom first: frames, windowless controls, picture boxes, then
// the standard controls with windows of their own.
int CreationLayer(ControlKind k) {
    switch (k) {
        case ControlKind::Frame: return 0;
        case ControlKind::Image:
        case ControlKind::Label: return 1;
        case ControlKind::PictureBox: return 2;
        case ControlKind::Timer:
        case ControlKind::Menu: return -1;  // no widget
        default: return 3;
    }
}

// The order the mouse looks at siblings in, top first (the order of the run time: standard
// controls, picture boxes, frames, then windowless controls).
int HitLayer(ControlKind k) {
    switch (k) {
        case ControlKind::Frame: return 2;
        case ControlKind::Image:
        case ControlKind::Label: return 3;
        case ControlKind::PictureBox: return 1;
        case ControlKind::Timer:
        case ControlKind::Menu: return -1;
        default: return 0;
    }
}

}  // namespace

void Form::CreateControlWidgets(Control* container, int depth) {
    if (depth > kMaxDepth) return;
    // A container's widget exists before anything placed in it is made.
    for (int layer = 0; layer <= 3; ++layer)
        for (Control* c : controls_)
            if (CreationLayer(c->Kind()) == layer && c->Container() == container) c->CreateWidget(ParentWidgetFor(c));
    for (Control* c : controls_)
        if (c->IsContainer() && c != container && c->Container() == container) CreateControlWidgets(c, depth + 1);
}

QWidget* Form::ParentWidgetFor(const Control* c) const {
    if (Control* k = c->Container(); k && k->ChildHost()) return k->ChildHost();
    return widget_;
}

Region::Point Form::ControlOrigin(const Control* c) const {
    Region::Point p{0, 0};
    int depth = 0;
    for (; c && depth < kMaxDepth; ++depth) {
        p.x += c->Left();
        p.y += c->Top();
        c = c->Container();
        if (c) p.x += c->InnerOffset(), p.y += c->InnerOffset();
    }
    return p;
}

Control* Form::HitIn(const Control* container, int x, int y, int depth) const {
    if (depth > kMaxDepth) return nullptr;
    for (int layer = 0; layer <= 3; ++layer) {
        for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
            Control* c = *it;
            if (HitLayer(c->Kind()) != layer || c->Container() != container) continue;
            if (!c->Visible() || !c->Enabled() || !c->HitTest(x - c->Left(), y - c->Top())) continue;
            if (c->IsContainer()) {
                const int b = c->InnerOffset();
                const int ix = x - c->Left() - b, iy = y - c->Top() - b;
                // Only the inner area shows what the container holds.
                if (ix >= 0 && iy >= 0 && ix < c->Width() - 2 * b && iy < c->Height() - 2 * b)
                    if (Control* inner = HitIn(c, ix, iy, depth + 1)) return inner;
            }
            return c;
        }
    }
    return nullptr;
}

Control* Form::HitTest(int x, int y) const { return HitIn(nullptr, x, y, 0); }

}  // namespace platform
