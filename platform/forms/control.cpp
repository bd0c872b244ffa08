// The controls of the run time's own (picture box, image, label, timer, menu item), what all
// controls share, and control arrays: the model and the widgets of the ones with a place on the
// form. The standard controls are in controls.cpp, containers in containers.cpp, drags in
// drag_drop.cpp.

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/forms/form.h"
#include "platform/forms/internal.h"
#include "platform/time/clock.h"

namespace platform {

using detail::RT;

namespace detail {
namespace {

// The widget of a control with a window or a place on the form. Mouse positions are relative
// to the control's inner area (inside a picture box's border).
class ControlWidget : public QWidget {
public:
    // Mouse tracking makes Qt deliver move events while no button is held, so MouseMove fires on
    // plain hovering as well as during drags.
    ControlWidget(Control* c, QWidget* parent) : QWidget(parent), control(c) { setMouseTracking(true); }
    // Set to null by Control::DestroyWidget before the widget is deleted later, so every handler
    // below checks it and does nothing for events that reach a widget whose control is gone.
    Control* control;

protected:
    void paintEvent(QPaintEvent*) override;
    // Shifts a position from widget coordinates to the control's inner area: with an inner offset
    // of 2, a press at (10, 5) reaches the handlers as (8, 3).
    MouseEvent Inner(MouseEvent m) {
        const int b = control->InnerOffset();
        m.x -= b;
        m.y -= b;
        return m;
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (control) control->Parent().DispatchMouseDown(control, Inner(MakeEvent(e, ButtonFromQt(e->button()))));
    }
    // The inside test uses widget coordinates, before the border is taken off, because HitTest
    // works on the control's whole box from its top left corner.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!control) return;
        auto m = MakeEvent(e, ButtonFromQt(e->button()));
        const bool inside = control->HitTest(m.x, m.y);
        control->Parent().DispatchMouseUp(Inner(m), inside);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (control) control->Parent().DispatchDblClick(control, Inner(MakeEvent(e, ButtonFromQt(e->button()))));
    }
    // Moves report every button held down, where press, release and double click report only the
    // button that changed.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (control) control->Parent().DispatchMouseMove(control, Inner(MakeEvent(e, ButtonsFromQt(e->buttons()))));
    }
};

// A sunken border of two pixels: grey and white outside, dark grey and light grey inside.
void PaintSunkenBorder(QPainter& p, const QRect& r) {
    // The top and left lines stop one pixel short, so the bottom-right colour owns the top-right
    // and bottom-left corners.
    auto edge = [&](const QRect& q, QColor topLeft, QColor bottomRight) {
        p.setPen(topLeft);
        p.drawLine(q.left(), q.top(), q.right() - 1, q.top());
        p.drawLine(q.left(), q.top(), q.left(), q.bottom() - 1);
        p.setPen(bottomRight);
        p.drawLine(q.left(), q.bottom(), q.right(), q.bottom());
        p.drawLine(q.right(), q.top(), q.right(), q.bottom());
    };
    edge(r, QColor(128, 128, 128), QColor(255, 255, 255));
    // The second ring is inset by one pixel on each side, giving the two-pixel border.
    edge(r.adjusted(1, 1, -1, -1), QColor(64, 64, 64), QColor(212, 208, 200));
}

}  // namespace
}  // namespace detail

// Paints a label straight from its fields: the back colour unless transparent, then the caption in
// the fore colour.
class LabelWidget {
public:
    static void Paint(const Label& l, QWidget* w) {
        QPainter p(w);
        if (!l.transparent_) p.fillRect(w->rect(), QColor(l.backColor_.r, l.backColor_.g, l.backColor_.b));
        // The family is fixed; only the pixel size and weight come from the label.
        QFont font(QStringLiteral("IPAPGothic"));
        font.setPixelSize(l.fontPixels_);
        font.setBold(l.bold_);
        p.setFont(font);
        p.setPen(QColor(l.foreColor_.r, l.foreColor_.g, l.foreColor_.b));
        // Text always starts at the top and wraps at word breaks, and an ampersand in the caption
        // marks an underlined letter. Any alignment other than Right or Center draws at the left.
        int align = Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
        align |= l.alignment_ == Alignment::Right ? Qt::AlignRight
                 : l.alignment_ == Alignment::Center ? Qt::AlignHCenter : Qt::AlignLeft;
        p.drawText(w->rect(), align, QString::fromStdString(l.caption_));
    }
};

namespace detail {
namespace {
// Only picture boxes, images and labels draw here; every other kind leaves painting to its own
// widget.
void ControlWidget::paintEvent(QPaintEvent*) {
    if (!control) return;
    switch (control->Kind()) {
        case ControlKind::PictureBox: {
            auto* pb = static_cast<PictureBox*>(control);
            QPainter p(this);
            Color bc = pb->BackColor();
            // The back colour fills the whole widget, the canvas goes inside the border, and the
            // border is drawn last over the edge pixels.
            p.fillRect(rect(), QColor(bc.r, bc.g, bc.b));
            const int b = pb->BorderSize();
            // std::as_const selects the const overload of Canvas for this read.
            p.drawImage(b, b, View(std::as_const(*pb).Canvas()));
            if (b > 0) PaintSunkenBorder(p, rect());
            break;
        }
        case ControlKind::Image: {
            auto* im = static_cast<Image*>(control);
            // A null picture paints nothing; the widget's translucent background leaves what lies
            // below visible.
            if (im->GetPicture().IsNull()) break;
            QPainter p(this);
            // Stretched pictures are scaled to the widget; the others are drawn at their own size
            // from the top left and clipped by the widget.
            if (im->Stretch())
                p.drawImage(rect(), View(im->GetPicture()));
            else
                p.drawImage(0, 0, View(im->GetPicture()));
            break;
        }
        case ControlKind::Label: LabelWidget::Paint(*static_cast<Label*>(control), this); break;
        default: break;
    }
}
}  // namespace
}  // namespace detail

// ---------------------------------------------------------------- Control

Control::Control(Form* form, std::string name, int index, ControlArrayBase* array, ControlKind kind)
    : form_(form), name_(std::move(name)), index_(index), array_(array), kind_(kind) {}

// Only a standalone control (no index, no array) unregisters itself; members of an array are taken
// off the form by the array.
Control::~Control() {
    DestroyWidget();
    if (index_ < 0 && !array_ && form_) form_->Unregister(this);
}

// Changes the model only: no widget is touched, and any shape region set earlier is dropped.
// Negative sizes become 0.
void Control::Apply(const ControlDef& def) {
    container_ = def.container;
    containerIndex_ = def.containerIndex;
    toolTip_ = def.toolTipText;
    tabIndex_ = def.tabIndex;
    left_ = def.left;
    top_ = def.top;
    width_ = std::max(0, def.width);
    height_ = std::max(0, def.height);
    visible_ = def.visible;
    enabled_ = def.enabled;
    region_.reset();
}

// Any earlier widget is destroyed first, so a second call replaces it. Geometry, mask and enabled
// state are set before the widget is made visible.
void Control::CreateWidget(QWidget* parent) {
    DestroyWidget();
    auto* w = new detail::ControlWidget(this, parent);
    widget_ = w;
    SyncGeometry();
    w->setEnabled(enabled_);
    w->setVisible(visible_);
    if (!toolTip_.empty()) w->setToolTip(QString::fromStdString(toolTip_));
}

// Looked up by name on every call. An empty name, a missing control, the control itself or a
// control that is not a container all mean the control sits on the form.
Control* Control::Container() const {
    if (container_.empty() || !form_) return nullptr;
    Control* c = form_->FindControl(container_, containerIndex_);
    return c == this || !c || !c->IsContainer() ? nullptr : c;
}

// False when this control or any container above it is disabled, walking at most 16 levels: a
// button enabled in a disabled frame is not effectively enabled.
bool Control::EffectivelyEnabled() const {
    int depth = 0;
    for (const Control* c = this; c && depth < 16; c = c->Container(), ++depth)
        if (!c->enabled_) return false;
    return true;
}

bool Control::EffectivelyVisible() const {
    int depth = 0;
    for (const Control* c = this; c && depth < 16; c = c->Container(), ++depth)
        if (!c->visible_) return false;
    return true;
}

void Control::SetToolTipText(std::string text) {
    EnsureLoaded();
    toolTip_ = std::move(text);
    if (widget_) widget_->setToolTip(QString::fromStdString(toolTip_));
}

// Does nothing when the control cannot take focus or it or a container above it is hidden or
// disabled.
void Control::SetFocus() {
    EnsureLoaded();
    if (TakesFocus() && EffectivelyEnabled() && EffectivelyVisible()) form_->SetFocusTo(this);
}

// Array members call the array's handler with their index, others their own; an unset handler is
// skipped. The key code is passed by reference, so a change made by the handler reaches the
// caller.
void Control::FireKeyDown(int& keyCode, int shift) {
    if (array_) {
        if (array_->KeyDown) array_->KeyDown(index_, keyCode, shift);
    } else if (KeyDown) {
        KeyDown(keyCode, shift);
    }
}

void Control::FireKeyPress(int& keyAscii) {
    if (array_) {
        if (array_->KeyPress) array_->KeyPress(index_, keyAscii);
    } else if (KeyPress) {
        KeyPress(keyAscii);
    }
}

void Control::FireChange() {
    if (array_) {
        if (array_->Change) array_->Change(index_);
    } else if (Change) {
        Change();
    }
}

void Control::FireDragDrop(Control& source, int x, int y) {
    if (array_) {
        if (array_->DragDrop) array_->DragDrop(index_, source, x, y);
    } else if (DragDrop) {
        DragDrop(source, x, y);
    }
}

void Control::FireDragOver(Control& source, int x, int y, DragState state) {
    if (array_) {
        if (array_->DragOver) array_->DragOver(index_, source, x, y, state);
    } else if (DragOver) {
        DragOver(source, x, y, state);
    }
}

// The back pointer is cleared and the widget hidden at once, while deleteLater waits for the event
// loop, so a widget is not deleted while one of its own event handlers is still running.
void Control::DestroyWidget() {
    if (!widget_) return;
    if (auto* cw = dynamic_cast<detail::ControlWidget*>(widget_)) cw->control = nullptr;
    widget_->hide();
    widget_->deleteLater();
    widget_ = nullptr;
}

// Touching a property of a control whose form is not loaded loads the form first.
void Control::EnsureLoaded() {
    if (!form_->IsLoaded()) form_->Load();
}

// Controls on the form itself sit below the form's client top; those in a container are placed
// relative to the container's parent widget with no offset.
void Control::SyncGeometry() {
    if (!widget_) return;
    widget_->setGeometry(left_, top_ + (Container() ? 0 : form_->ClientTop()), width_, height_);
    if (region_) {
        // The shape is clipped to the control's size; an empty result is replaced by a one-pixel
        // region wholly outside the widget, so that nothing of the control shows.
        QRegion r = detail::ToQRegion(*region_) & QRegion(0, 0, width_, height_);
        widget_->setMask(r.isEmpty() ? QRegion(-1, -1, 1, 1) : r);
    } else {
        widget_->clearMask();
    }
}

// Sizes are clamped at 0: Move(10, 20, -5, 30) gives a width of 0.
void Control::Move(int left, int top, int width, int height) {
    EnsureLoaded();
    left_ = left;
    top_ = top;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    SyncGeometry();
}

void Control::SetVisible(bool visible) {
    EnsureLoaded();
    visible_ = visible;
    if (widget_) widget_->setVisible(visible);
}

void Control::SetEnabled(bool enabled) {
    EnsureLoaded();
    enabled_ = enabled;
    if (widget_) widget_->setEnabled(enabled);
}

// Coordinates are relative to the control's top left. Points outside the box miss, and inside it a
// shape region, when set, decides.
bool Control::HitTest(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return !region_ || region_->Contains(x, y);
}

void Control::FireMouseDown(const MouseEvent& e) {
    if (array_) {
        if (array_->MouseDown) array_->MouseDown(index_, e);
    } else if (MouseDown) {
        MouseDown(e);
    }
}
void Control::FireMouseUp(const MouseEvent& e) {
    if (array_) {
        if (array_->MouseUp) array_->MouseUp(index_, e);
    } else if (MouseUp) {
        MouseUp(e);
    }
}
void Control::FireMouseMove(const MouseEvent& e) {
    if (array_) {
        if (array_->MouseMove) array_->MouseMove(index_, e);
    } else if (MouseMove) {
        MouseMove(e);
    }
}
void Control::FireClick() {
    if (array_) {
        if (array_->Click) array_->Click(index_);
    } else if (Click) {
        Click();
    }
}
void Control::FireDblClick() {
    if (array_) {
        if (array_->DblClick) array_->DblClick(index_);
    } else if (DblClick) {
        DblClick();
    }
}

// ---------------------------------------------------------------- PictureBox

PictureBox::PictureBox(Form* form, std::string name, int index, ControlArrayBase* array)
    : Control(form, std::move(name), index, array, ControlKind::PictureBox) {
    // Only standalone controls register with the form here; array members are held by their array.
    if (index < 0 && !array) form_->Register(this);
}

// Any border style other than None becomes FixedSingle. The picture is kept as a name, decoded on
// first need, and the canvas is rebuilt lazily.
void PictureBox::Apply(const ControlDef& def) {
    Control::Apply(def);
    backColor_ = def.backColor;
    autoRedraw_ = def.autoRedraw;
    oleDropMode_ = def.oleDropMode;
    borderStyle_ = def.borderStyle == BorderStyle::None ? BorderStyle::None : BorderStyle::FixedSingle;
    picture_ = Picture();
    pendingPicture_ = def.picture;
    ResetCanvas();
}

// Builds nothing yet: it records the inner size of this moment, and MakeCanvas later builds a
// canvas of that size.
void PictureBox::ResetCanvas() {
    canvas_ = Picture();
    canvasPending_ = true;
    pendingWidth_ = InnerWidth();
    pendingHeight_ = InnerHeight();
    dirty_ = true;
}

// The name is cleared after the move because a moved-from string is left unspecified. A picture
// that fails to load becomes a null Picture.
void PictureBox::DecodePicture() const {
    if (pendingPicture_.empty()) return;
    const std::string name = std::move(pendingPicture_);
    pendingPicture_.clear();
    picture_ = LoadNamedPicture(name).value_or(Picture());
}

// The picture is decoded first so the fresh canvas is built with it; the canvas is built once for
// each ResetCanvas.
void PictureBox::MakeCanvas() const {
    DecodePicture();
    if (!canvasPending_) return;
    canvasPending_ = false;
    canvas_ = detail::FreshCanvas(pendingWidth_, pendingHeight_, backColor_, picture_);
}

// Dropping any pending name keeps a later decode from replacing the picture set here.
void PictureBox::SetPicture(const Picture& picture) {
    EnsureLoaded();
    pendingPicture_.clear();
    picture_ = picture;
    ResetCanvas();
}

void PictureBox::SetBackColor(Color c) {
    EnsureLoaded();
    backColor_ = c;
    ResetCanvas();
}

void PictureBox::Cls() {
    EnsureLoaded();
    ResetCanvas();
}

// Paints at once rather than waiting for the event loop, then flushes the X connection. The dirty
// flag is cleared even when nothing is visible.
void PictureBox::Refresh() {
    dirty_ = false;
    if (widget_ && widget_->isVisible()) {
        widget_->repaint();
        detail::x11::Flush();
    }
}

void PictureBox::SetRegion(std::optional<Region> region) {
    EnsureLoaded();
    region_ = std::move(region);
    SyncGeometry();
}

// 0 without a widget. Headless runs use the object's address as a handle that is unique per
// control; live runs ask Qt for the widget's native window id.
WindowHandle PictureBox::Hwnd() const {
    if (!widget_) return 0;
    if (IsHeadless()) return reinterpret_cast<WindowHandle>(this);
    return WindowHandle(widget_->winId());
}

void PictureBox::Move(int left, int top, int width, int height) {
    EnsureLoaded();
    // A new size keeps what the canvas holds at its top left: one not made yet is made first
    // at the size it had (a move alone leaves it to be made later).
    if (canvasPending_ && (std::max(0, width) != width_ || std::max(0, height) != height_)) MakeCanvas();
    Control::Move(left, top, width, height);
    // A canvas that already exists is resized to the new inner area, with the back colour passed
    // for any area it gains; a pending one is simply built later at the size it recorded.
    if (!canvasPending_ && (canvas_.Width() != InnerWidth() || canvas_.Height() != InnerHeight())) {
        canvas_.Resize(InnerWidth(), InnerHeight(), backColor_);
        dirty_ = true;
    }
    // The child host follows the inner area, so contained controls stay clipped inside the border.
    if (host_) host_->setGeometry(BorderSize(), BorderSize(), InnerWidth(), InnerHeight());
}

void PictureBox::CreateWidget(QWidget* parent) {
    Control::CreateWidget(parent);
    // The paint handler fills the whole widget, so Qt need not clear the background first.
    widget_->setAttribute(Qt::WA_OpaquePaintEvent);
    if (BorderSize() > 0) {
        // The controls placed in the box are clipped by the inner area; the mouse over the area
        // itself passes on to the box (a plain widget leaves its mouse events to its parent).
        host_ = new QWidget(widget_);
        host_->setGeometry(BorderSize(), BorderSize(), InnerWidth(), InnerHeight());
        host_->show();
    }
    detail::AttachDropTarget(*this);
}

// The host is a child of the box's widget and goes with it, so only the pointer is dropped here.
void PictureBox::DestroyWidget() {
    host_ = nullptr;  // a child of the box's widget
    Control::DestroyWidget();
}

// ---------------------------------------------------------------- Image

Image::Image(Form* form, std::string name, int index, ControlArrayBase* array)
    : Control(form, std::move(name), index, array, ControlKind::Image) {
    if (index < 0 && !array) form_->Register(this);
}

namespace {
// Built on first use; until SetPictureSizeSource is called it is empty and every picture is
// decoded at once.
PictureSizeSource& SizeSource() {
    static PictureSizeSource source;
    return source;
}
}  // namespace

void SetPictureSizeSource(PictureSizeSource source) { SizeSource() = std::move(source); }

void Image::Apply(const ControlDef& def) {
    Control::Apply(def);
    stretch_ = def.stretch;
    picture_ = Picture();
    pendingPicture_.clear();
    // A picture of known size is decoded when first shown or read (most images of a window are
    // hidden picture sources); the image takes its size now, as it would from the picture.
    std::optional<std::pair<int, int>> size;
    // The size source is asked only when a picture is named and a source is set.
    if (!def.picture.empty() && SizeSource()) size = SizeSource()(def.picture);
    if (size && size->first > 0 && size->second > 0) {
        pendingPicture_ = def.picture;
        // A stretched image keeps the size from its definition.
        if (!stretch_) width_ = size->first, height_ = size->second;
        return;
    }
    // Without a usable size (none returned, or a zero width or height such as (0, 32)) the picture
    // is decoded now, and a null result leaves the size as defined.
    picture_ = LoadNamedPicture(def.picture).value_or(Picture());
    if (!stretch_ && !picture_.IsNull()) width_ = picture_.Width(), height_ = picture_.Height();
}

// A pending name is decoded on the first read and only once; later reads return the stored
// picture.
const Picture& Image::GetPicture() const {
    if (!pendingPicture_.empty()) {
        const std::string name = std::move(pendingPicture_);
        pendingPicture_.clear();
        picture_ = LoadNamedPicture(name).value_or(Picture());
    }
    return picture_;
}

// A non-stretched image takes the new picture's size; a null picture or stretch mode keeps the
// current size.
void Image::SetPicture(const Picture& picture) {
    EnsureLoaded();
    pendingPicture_.clear();
    picture_ = picture;
    if (!stretch_ && !picture_.IsNull()) {
        width_ = picture_.Width();
        height_ = picture_.Height();
        SyncGeometry();
    }
    if (widget_) widget_->update();
}

// Turning stretch off does not restore the picture's own size; only the next paint changes.
void Image::SetStretch(bool on) {
    stretch_ = on;
    if (widget_) widget_->update();
}

void Image::CreateWidget(QWidget* parent) {
    Control::CreateWidget(parent);
    // Lets parts the picture does not cover, or an image with no picture, show what lies beneath.
    widget_->setAttribute(Qt::WA_TranslucentBackground);
}

// ---------------------------------------------------------------- Label

Label::Label(Form* form, std::string name, int index, ControlArrayBase* array)
    : Control(form, std::move(name), index, array, ControlKind::Label) {
    if (index < 0 && !array) form_->Register(this);
}

void Label::Apply(const ControlDef& def) {
    Control::Apply(def);
    caption_ = def.caption;
    foreColor_ = def.foreColor;
    backColor_ = def.backColor;
    transparent_ = def.transparent;
    alignment_ = def.alignment;
    fontPixels_ = def.fontPixels;
    bold_ = def.bold;
}

// Only the caption loads the form; the colour setters just store and repaint.
void Label::SetCaption(std::string caption) {
    EnsureLoaded();
    caption_ = std::move(caption);
    if (widget_) widget_->update();
}
void Label::SetForeColor(Color c) {
    foreColor_ = c;
    if (widget_) widget_->update();
}
void Label::SetBackColor(Color c) {
    backColor_ = c;
    if (widget_) widget_->update();
}

void Label::CreateWidget(QWidget* parent) { Control::CreateWidget(parent); }

// ---------------------------------------------------------------- TimerControl

TimerControl::TimerControl(Form* form, std::string name, int index, ControlArrayBase* array)
    : Control(form, std::move(name), index, array, ControlKind::Timer) {
    if (index < 0 && !array) form_->Register(this);
}

// Takes the timer off the run time's schedule so it is not fired after it is gone.
TimerControl::~TimerControl() { detail::RemoveTimer(this); }

// A timer from a definition starts stopped; only Reschedule puts it on the schedule.
void TimerControl::Apply(const ControlDef& def) {
    Control::Apply(def);
    interval_ = std::max(0, def.interval);
    running = false;
    detail::RemoveTimer(this);
}

// A timer has no widget; destroying it means only taking it off the schedule.
void TimerControl::DestroyWidget() { detail::RemoveTimer(this); }

// Starts a new interval from now: with now at 1000 and an interval of 250, the first tick is due
// at 1250. An unloaded form, a disabled timer or an interval of 0 takes it off the schedule.
void TimerControl::Reschedule() {
    if (form_->IsLoaded() && enabled_ && interval_ > 0) {
        anchor = CurrentClock().MonotonicMs();
        due = anchor + interval_;
        detail::AddTimer(this);
    } else {
        detail::RemoveTimer(this);
    }
}

void TimerControl::SetInterval(int ms) {
    EnsureLoaded();
    interval_ = std::max(0, ms);
    Reschedule();
}

void TimerControl::SetEnabled(bool enabled) {
    EnsureLoaded();
    if (enabled == enabled_) return;  // the same state keeps the running interval
    enabled_ = enabled;
    Reschedule();
}

// The After object runs even when the handler throws, such as EndRequest under the headless
// backend, so the running flag is cleared and the schedule rebuilt in every case.
void TimerControl::FireTimer() {
    running = true;
    struct After {
        TimerControl* t;
        ~After() {
            t->running = false;
            // Ticks that fell while the handler ran are dropped: the next one is the first
            // tick time after now.
            auto& v = RT().timers;
            // The realignment happens only for a timer still on the schedule with a positive
            // interval; a handler that disabled it or set an interval of 0 is left as it is.
            if (std::find(v.begin(), v.end(), t) != v.end() && t->interval_ > 0) {
                std::int64_t now = CurrentClock().MonotonicMs();
                if (t->due <= now) {
                    // With anchor 1000, interval 250 and a handler ending at 1780, k = 780 / 250 +
                    // 1 = 4 and the next tick is due at 2000; ticks at 1500 and 1750 are skipped.
                    std::int64_t k = (now - t->anchor) / t->interval_ + 1;
                    t->due = t->anchor + k * t->interval_;
                }
            }
            detail::ScheduleTimers();
        }
    } after{this};
    // The next tick, unless the handler changes the timer.
    {
        std::int64_t now = CurrentClock().MonotonicMs();
        // max(1, ...) keeps an interval of 0 from dividing by zero; then due equals the anchor.
        std::int64_t k = (now - anchor) / std::max(1, interval_) + 1;
        due = anchor + k * interval_;
    }
    if (array_) {
        if (array_->Timer) array_->Timer(index_);
    } else if (Timer) {
        Timer();
    }
    // Drawing done by the handler is pushed out before control returns.
    detail::FlushDrawing();
}

// ---------------------------------------------------------------- Menu

Menu::Menu(Form* form, std::string name, int index, ControlArrayBase* array)
    : Control(form, std::move(name), index, array, ControlKind::Menu) {
    if (index < 0 && !array) form_->Register(this);
}

// Menus take their state from a menu definition rather than Apply; the level sets where they sit
// in the tree.
void Menu::ApplyMenu(const MenuDef& def) {
    caption_ = def.caption;
    checked_ = def.checked;
    enabled_ = def.enabled;
    visible_ = def.visible;
    level_ = def.level;
}

void Menu::SetCaption(std::string caption) {
    EnsureLoaded();
    caption_ = std::move(caption);
    // Only a top-level item appears on the bar itself, so only level 0 rebuilds it.
    if (level_ == 0) form_->RebuildMenuBar();
}

void Menu::SetVisible(bool visible) {
    EnsureLoaded();
    visible_ = visible;
    if (level_ == 0) form_->RebuildMenuBar();
}

void Menu::SetEnabled(bool enabled) {
    EnsureLoaded();
    enabled_ = enabled;
    if (level_ == 0) form_->RebuildMenuBar();
}

// Collects all menus in their order, then takes the entries that follow this one until one at this
// level or above. Only direct children count: with File 0, Open 1, Recent 2, Exit 1, Edit 0,
// File's items are Open and Exit.
std::vector<Menu*> Menu::Items() const {
    std::vector<Menu*> all;
    for (Control* c : form_->Controls())
        if (c->Kind() == ControlKind::Menu) all.push_back(static_cast<Menu*>(c));
    std::stable_sort(all.begin(), all.end(), [](Menu* a, Menu* b) { return a->order_ < b->order_; });
    std::vector<Menu*> items;
    auto it = std::find(all.begin(), all.end(), this);
    if (it == all.end()) return items;
    for (++it; it != all.end() && (*it)->level_ > level_; ++it)
        if ((*it)->level_ == level_ + 1) items.push_back(*it);
    return items;
}

// ---------------------------------------------------------------- ControlArrayBase

ControlArrayBase::ControlArrayBase(Form* form, std::string name, ControlKind kind)
    : form_(form), name_(std::move(name)), kind_(kind) {
    // Every array registers with the form, whatever its members.
    form_->Register(this);
}

ControlArrayBase::~ControlArrayBase() {
    // Runtime members are taken off the form before the array goes, and the array then
    // unregisters.
    for (auto& [i, c] : items_) form_->RemoveRuntimeControl(c.get());
    items_.clear();
    form_->Unregister(this);
}

Control* ControlArrayBase::At(int index) const {
    auto it = items_.find(index);
    return it == items_.end() ? nullptr : it->second.get();
}

std::vector<int> ControlArrayBase::Indices() const {
    std::vector<int> v;
    for (auto& [i, c] : items_) v.push_back(i);
    return v;
}

// Menu members are not given Apply. Members made from a definition are marked so Unload refuses
// them.
Control& ControlArrayBase::CreateFromDef(const ControlDef& def) {
    auto c = Make(def.index);
    if (kind_ != ControlKind::Menu) c->Apply(def);
    Control& ref = *c;
    items_[def.index] = std::move(c);
    fromDef_[def.index] = true;
    return ref;
}

// Fails when the index is taken, when no first member exists to copy from, or when the form is not
// loaded. The new member copies the first member's place, state, shape and container but starts
// hidden.
bool ControlArrayBase::Load(int index) {
    if (items_.count(index) || items_.empty() || !form_->IsLoaded()) return false;
    Control* first = items_.begin()->second.get();
    auto c = Make(index);
    c->left_ = first->left_;
    c->top_ = first->top_;
    c->width_ = first->width_;
    c->height_ = first->height_;
    c->enabled_ = first->enabled_;
    c->visible_ = false;
    c->region_ = first->region_;
    c->container_ = first->container_;
    c->containerIndex_ = first->containerIndex_;
    c->toolTip_ = first->toolTip_;
    // The setters call EnsureLoaded, which does nothing here since the form is already loaded.
    switch (kind_) {
        case ControlKind::PictureBox: {
            auto& s = static_cast<PictureBox&>(*first);
            auto& d = static_cast<PictureBox&>(*c);
            d.SetAutoRedraw(s.AutoRedraw());
            d.SetBackColor(s.BackColor());
            d.SetPicture(s.GetPicture());
            d.SetOLEDropMode(s.OLEDropMode());
            break;
        }
        case ControlKind::Image: {
            auto& s = static_cast<Image&>(*first);
            auto& d = static_cast<Image&>(*c);
            d.SetStretch(s.Stretch());
            d.SetPicture(s.GetPicture());
            break;
        }
        case ControlKind::Label: {
            auto& s = static_cast<Label&>(*first);
            auto& d = static_cast<Label&>(*c);
            d.SetCaption(s.Caption());
            d.SetForeColor(s.ForeColor());
            d.SetBackColor(s.BackColor());
            break;
        }
        case ControlKind::Timer:
            static_cast<TimerControl&>(*c).SetInterval(static_cast<TimerControl&>(*first).Interval());
            break;
        case ControlKind::Menu: {
            auto& s = static_cast<Menu&>(*first);
            auto& d = static_cast<Menu&>(*c);
            d.SetCaption(s.Caption());
            d.level_ = s.level_;
            // The new menu item is ordered after every existing member, so Items lists it after
            // them.
            int last = s.order_;
            for (auto& [i, m] : items_) last = std::max(last, static_cast<Menu&>(*m).order_);
            d.order_ = last + 1;
            break;
        }
        default: detail::CopyStandardControl(*first, *c); break;
    }
    Control& ref = *c;
    items_[index] = std::move(c);
    fromDef_[index] = false;
    form_->AddRuntimeControl(&ref);
    return true;
}

// Only members made by Load can be unloaded; an unknown index or a member from the definition
// returns false.
bool ControlArrayBase::Unload(int index) {
    auto it = items_.find(index);
    if (it == items_.end() || fromDef_[index]) return false;
    form_->RemoveRuntimeControl(it->second.get());
    it->second->DestroyWidget();
    // Kept alive until the program is back at its top level: it may be the sender of the
    // event running now.
    RT().graveyard.push_back(std::move(it->second));
    items_.erase(it);
    fromDef_.erase(index);
    return true;
}

// Takes every member, those from the definition included, and keeps each alive in the graveyard
// like Unload does.
void ControlArrayBase::Clear() {
    for (auto& [i, c] : items_) {
        c->DestroyWidget();
        RT().graveyard.push_back(std::move(c));
    }
    items_.clear();
    fromDef_.clear();
}

}  // namespace platform
