// Forms and controls: the model (geometry, pictures, state) and its Qt widgets, and the event
// dispatch with the run time's rules.

#include "platform/forms/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/internal.h"
#include "platform/time/clock.h"

namespace platform {

using detail::RT;

// ---------------------------------------------------------------- pictures by name

void SetPictureSource(PictureSource source) { RT().pictureSource = std::move(source); }

std::optional<Picture> LoadNamedPicture(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (RT().pictureSource) return RT().pictureSource(name);
    QImage image(QString::fromStdString(":/" + name));
    if (image.isNull()) image = QImage(QString::fromStdString((App::Path() / name).string()));
    if (image.isNull()) return std::nullopt;
    return detail::FromImage(image);
}

namespace detail {

QImage View(const Picture& p) {
    if (p.IsNull()) return {};
    return QImage(reinterpret_cast<const uchar*>(p.Pixels().data()), p.Width(), p.Height(),
                  p.Width() * 4, QImage::Format_RGB32);
}

Picture FromImage(const QImage& image) {
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Picture p(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        auto* src = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        auto* dst = p.Row(y);
        for (int x = 0; x < rgb.width(); ++x) dst[x] = src[x] | 0xff000000u;
    }
    return p;
}

QRegion ToQRegion(const Region& r) {
    QRegion q;
    for (const auto& rc : r.Rects()) q += QRect(rc.left, rc.top, rc.Width(), rc.Height());
    return q;
}

void MarkDirty(QWidget* w) {
    if (w) w->update();
}

void FlushDrawing() {
    for (Form* f : RT().loadedForms) {
        if (f->dirty_) {
            f->dirty_ = false;
            MarkDirty(f->Widget());
        }
        for (Control* c : f->Controls()) {
            if (c->Kind() != ControlKind::PictureBox) continue;
            auto* pb = static_cast<PictureBox*>(c);
            if (pb->dirty_) {
                pb->dirty_ = false;
                MarkDirty(pb->Widget());
            }
        }
    }
}

int ShiftFromQt(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= kShiftMask;
    if (m & Qt::ControlModifier) s |= kCtrlMask;
    if (m & Qt::AltModifier) s |= kAltMask;
    return s;
}

int ButtonFromQt(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return kLeftButton;
        case Qt::RightButton: return kRightButton;
        case Qt::MiddleButton: return kMiddleButton;
        default: return 0;
    }
}

int ButtonsFromQt(Qt::MouseButtons b) {
    int r = 0;
    if (b & Qt::LeftButton) r |= kLeftButton;
    if (b & Qt::RightButton) r |= kRightButton;
    if (b & Qt::MiddleButton) r |= kMiddleButton;
    return r;
}

int KeyCodeFromQt(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return key::F1 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Backspace: return key::Back;
        case Qt::Key_Tab: return key::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return key::Return;
        case Qt::Key_Shift: return key::Shift;
        case Qt::Key_Control: return key::Control;
        case Qt::Key_Alt: return key::Menu;
        case Qt::Key_Pause: return key::Pause;
        case Qt::Key_CapsLock: return key::Capital;
        case Qt::Key_Escape: return key::Escape;
        case Qt::Key_Space: return key::Space;
        case Qt::Key_PageUp: return key::PageUp;
        case Qt::Key_PageDown: return key::PageDown;
        case Qt::Key_End: return key::End;
        case Qt::Key_Home: return key::Home;
        case Qt::Key_Left: return key::Left;
        case Qt::Key_Up: return key::Up;
        case Qt::Key_Right: return key::Right;
        case Qt::Key_Down: return key::Down;
        case Qt::Key_Insert: return key::Insert;
        case Qt::Key_Delete: return key::Delete;
        default: return k & 0xff;  // other keys: something non-zero the program may ignore
    }
}

namespace {

void CopyInto(Picture& dst, const Picture& src) {
    int w = std::min(dst.Width(), src.Width()), h = std::min(dst.Height(), src.Height());
    for (int y = 0; y < h; ++y) std::memcpy(dst.Row(y), src.Row(y), std::size_t(w) * 4);
}

MouseEvent MakeEvent(QMouseEvent* e, int button) {
    MouseEvent m;
    m.button = button;
    m.shift = ShiftFromQt(e->modifiers());
    m.x = int(e->position().x());
    m.y = int(e->position().y());
    return m;
}

// The window of a form.
class FormWidget : public QWidget {
public:
    explicit FormWidget(Form* f) : form(f) {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
    }
    Form* form;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!form) return;
        QPainter p(this);
        const Picture& c = std::as_const(*form).Canvas();
        Color bc = form->BackColor();
        p.fillRect(rect(), QColor(bc.r, bc.g, bc.b));
        if (!c.IsNull()) p.drawImage(0, form->ClientTop(), View(c));
    }
    MouseEvent Client(MouseEvent m) {
        m.y -= form->ClientTop();
        return m;
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (form) form->DispatchMouseDown(nullptr, Client(MakeEvent(e, ButtonFromQt(e->button()))));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!form) return;
        auto m = Client(MakeEvent(e, ButtonFromQt(e->button())));
        bool inside = rect().contains(m.x, m.y) &&
                      (!form->GetRegion() || form->GetRegion()->Contains(m.x, m.y));
        form->DispatchMouseUp(m, inside);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (form) form->DispatchDblClick(nullptr, Client(MakeEvent(e, ButtonFromQt(e->button()))));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (form) form->DispatchMouseMove(nullptr, Client(MakeEvent(e, ButtonsFromQt(e->buttons()))));
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Keys of a focused control were routed by its own filter already.
        if (!form || (focusWidget() && focusWidget() != this)) return;
        detail::FromQt([&] {
            form->DispatchKeyDown(KeyCodeFromQt(e->key()), ShiftFromQt(e->modifiers()), true);
            for (char32_t ch : e->text().toStdU32String())
                if (ch >= 0x20 || ch == 8 || ch == 13 || ch == 27) form->DispatchKeyPress(ch, true);
        });
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (form && form->AcceptsInput()) form->Unload(UnloadMode::UserClose);
    }
    void changeEvent(QEvent* e) override {
        // Headless, the harness delivers activations itself: program code never runs below a
        // Qt frame there, so End's exception never crosses one.
        if (e->type() == QEvent::ActivationChange && form && isActiveWindow() && !IsHeadless())
            form->DispatchActivate();
        QWidget::changeEvent(e);
    }
    void moveEvent(QMoveEvent*) override {
        if (form && isVisible()) form->SetPositionFromWindow(pos().x(), pos().y());
    }
};

// The widget of a control with a window or a place on the form.
class ControlWidget : public QWidget {
public:
    ControlWidget(Control* c, QWidget* parent) : QWidget(parent), control(c) { setMouseTracking(true); }
    Control* control;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override {
        if (control) control->Parent().DispatchMouseDown(control, MakeEvent(e, ButtonFromQt(e->button())));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!control) return;
        auto m = MakeEvent(e, ButtonFromQt(e->button()));
        control->Parent().DispatchMouseUp(m, control->HitTest(m.x, m.y));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (control) control->Parent().DispatchDblClick(control, MakeEvent(e, ButtonFromQt(e->button())));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (control) control->Parent().DispatchMouseMove(control, MakeEvent(e, ButtonsFromQt(e->buttons())));
    }
};

}  // namespace
}  // namespace detail

class LabelWidget {
public:
    static void Paint(const Label& l, QWidget* w) {
        QPainter p(w);
        if (!l.transparent_) p.fillRect(w->rect(), QColor(l.backColor_.r, l.backColor_.g, l.backColor_.b));
        QFont font(QStringLiteral("IPAPGothic"));
        font.setPixelSize(l.fontPixels_);
        font.setBold(l.bold_);
        p.setFont(font);
        p.setPen(QColor(l.foreColor_.r, l.foreColor_.g, l.foreColor_.b));
        int align = Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
        align |= l.alignment_ == Alignment::Right ? Qt::AlignRight
                 : l.alignment_ == Alignment::Center ? Qt::AlignHCenter : Qt::AlignLeft;
        p.drawText(w->rect(), align, QString::fromStdString(l.caption_));
    }
};

namespace detail {
namespace {
void ControlWidget::paintEvent(QPaintEvent*) {
    if (!control) return;
    switch (control->Kind()) {
        case ControlKind::PictureBox: {
            auto* pb = static_cast<PictureBox*>(control);
            QPainter p(this);
            Color bc = pb->BackColor();
            p.fillRect(rect(), QColor(bc.r, bc.g, bc.b));
            p.drawImage(0, 0, View(std::as_const(*pb).Canvas()));
            break;
        }
        case ControlKind::Image: {
            auto* im = static_cast<Image*>(control);
            if (im->GetPicture().IsNull()) break;
            QPainter p(this);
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

Control::~Control() {
    DestroyWidget();
    if (index_ < 0 && !array_ && form_) form_->Unregister(this);
}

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

void Control::CreateWidget(QWidget* parent) {
    DestroyWidget();
    auto* w = new detail::ControlWidget(this, parent);
    widget_ = w;
    SyncGeometry();
    w->setEnabled(enabled_);
    w->setVisible(visible_);
    if (!toolTip_.empty()) w->setToolTip(QString::fromStdString(toolTip_));
}

Control* Control::Container() const {
    if (container_.empty() || !form_) return nullptr;
    Control* c = form_->FindControl(container_, containerIndex_);
    return c == this ? nullptr : c;
}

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

void Control::SetFocus() {
    EnsureLoaded();
    if (TakesFocus() && EffectivelyEnabled() && EffectivelyVisible()) form_->SetFocusTo(this);
}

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

void Control::DestroyWidget() {
    if (!widget_) return;
    if (auto* cw = dynamic_cast<detail::ControlWidget*>(widget_)) cw->control = nullptr;
    widget_->hide();
    widget_->deleteLater();
    widget_ = nullptr;
}

void Control::EnsureLoaded() {
    if (!form_->IsLoaded()) form_->Load();
}

void Control::SyncGeometry() {
    if (!widget_) return;
    widget_->setGeometry(left_, top_ + (container_.empty() ? form_->ClientTop() : 0), width_, height_);
    if (region_) {
        QRegion r = detail::ToQRegion(*region_) & QRegion(0, 0, width_, height_);
        widget_->setMask(r.isEmpty() ? QRegion(-1, -1, 1, 1) : r);
    } else {
        widget_->clearMask();
    }
}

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
    if (index < 0 && !array) form_->Register(this);
}

void PictureBox::Apply(const ControlDef& def) {
    Control::Apply(def);
    backColor_ = def.backColor;
    autoRedraw_ = def.autoRedraw;
    oleDropMode_ = def.oleDropMode;
    picture_ = LoadNamedPicture(def.picture).value_or(Picture());
    ResetCanvas();
}

void PictureBox::ResetCanvas() {
    canvas_ = Picture(width_, height_, backColor_);
    detail::CopyInto(canvas_, picture_);
    dirty_ = true;
}

void PictureBox::SetPicture(const Picture& picture) {
    EnsureLoaded();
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

WindowHandle PictureBox::Hwnd() const {
    if (!widget_) return 0;
    if (IsHeadless()) return reinterpret_cast<WindowHandle>(this);
    return WindowHandle(widget_->winId());
}

void PictureBox::Move(int left, int top, int width, int height) {
    Control::Move(left, top, width, height);
    if (canvas_.Width() != width_ || canvas_.Height() != height_) {
        canvas_.Resize(width_, height_, backColor_);
        dirty_ = true;
    }
}

void PictureBox::CreateWidget(QWidget* parent) {
    Control::CreateWidget(parent);
    widget_->setAttribute(Qt::WA_OpaquePaintEvent);
    detail::AttachDropTarget(*this);
}

// ---------------------------------------------------------------- Image

Image::Image(Form* form, std::string name, int index, ControlArrayBase* array)
    : Control(form, std::move(name), index, array, ControlKind::Image) {
    if (index < 0 && !array) form_->Register(this);
}

void Image::Apply(const ControlDef& def) {
    Control::Apply(def);
    stretch_ = def.stretch;
    picture_ = LoadNamedPicture(def.picture).value_or(Picture());
    if (!stretch_ && !picture_.IsNull()) width_ = picture_.Width(), height_ = picture_.Height();
}

void Image::SetPicture(const Picture& picture) {
    EnsureLoaded();
    picture_ = picture;
    if (!stretch_ && !picture_.IsNull()) {
        width_ = picture_.Width();
        height_ = picture_.Height();
        SyncGeometry();
    }
    if (widget_) widget_->update();
}

void Image::SetStretch(bool on) {
    stretch_ = on;
    if (widget_) widget_->update();
}

void Image::CreateWidget(QWidget* parent) {
    Control::CreateWidget(parent);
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

TimerControl::~TimerControl() { detail::RemoveTimer(this); }

void TimerControl::Apply(const ControlDef& def) {
    Control::Apply(def);
    interval_ = std::max(0, def.interval);
    running = false;
    detail::RemoveTimer(this);
}

void TimerControl::DestroyWidget() { detail::RemoveTimer(this); }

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

void TimerControl::FireTimer() {
    running = true;
    struct After {
        TimerControl* t;
        ~After() {
            t->running = false;
            // Ticks that fell while the handler ran are dropped: the next one is the first
            // tick time after now.
            auto& v = RT().timers;
            if (std::find(v.begin(), v.end(), t) != v.end() && t->interval_ > 0) {
                std::int64_t now = CurrentClock().MonotonicMs();
                if (t->due <= now) {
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
        std::int64_t k = (now - anchor) / std::max(1, interval_) + 1;
        due = anchor + k * interval_;
    }
    if (array_) {
        if (array_->Timer) array_->Timer(index_);
    } else if (Timer) {
        Timer();
    }
    detail::FlushDrawing();
}

// ---------------------------------------------------------------- Menu

Menu::Menu(Form* form, std::string name, int index, ControlArrayBase* array)
    : Control(form, std::move(name), index, array, ControlKind::Menu) {
    if (index < 0 && !array) form_->Register(this);
}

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
    form_->Register(this);
}

ControlArrayBase::~ControlArrayBase() {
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

Control& ControlArrayBase::CreateFromDef(const ControlDef& def) {
    auto c = Make(def.index);
    if (kind_ != ControlKind::Menu) c->Apply(def);
    Control& ref = *c;
    items_[def.index] = std::move(c);
    fromDef_[def.index] = true;
    return ref;
}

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

void ControlArrayBase::Clear() {
    for (auto& [i, c] : items_) {
        c->DestroyWidget();
        RT().graveyard.push_back(std::move(c));
    }
    items_.clear();
    fromDef_.clear();
}

// ---------------------------------------------------------------- Form

Form::Form(const FormDef& def) : def_(def) {
    caption_ = def.caption;
    border_ = def.border;
    showInTaskbar_ = def.showInTaskbar;
    left_ = def.left;
    top_ = def.top;
    width_ = def.width;
    height_ = def.height;
    outerSize_ = def.outerSize;
}

Form::~Form() {
    if (loaded_) {
        DestroyWindow();
        loaded_ = false;
        detail::OnFormUnloaded(this);
    }
    auto& ms = RT().modalStack;
    ms.erase(std::remove(ms.begin(), ms.end(), this), ms.end());
}

void Form::Register(Control* c) { members_.push_back(c); }
void Form::Unregister(Control* c) {
    members_.erase(std::remove(members_.begin(), members_.end(), c), members_.end());
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}
void Form::Register(ControlArrayBase* a) { arrays_.push_back(a); }
void Form::Unregister(ControlArrayBase* a) { arrays_.erase(std::remove(arrays_.begin(), arrays_.end(), a), arrays_.end()); }

void Form::AddRuntimeControl(Control* c) {
    controls_.push_back(c);
    if (widget_ && c->Kind() != ControlKind::Menu) c->CreateWidget(ParentWidgetFor(c));
    if (c->Kind() == ControlKind::Timer) static_cast<TimerControl*>(c)->Reschedule();
}

void Form::RemoveRuntimeControl(Control* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    if (pressTarget_ == c) pressTarget_ = nullptr, pressed_ = false;
    if (focus_ == c) focus_ = nullptr;
}

Control* Form::FindControl(const std::string& name, int index) const {
    for (Control* c : controls_)
        if (c->Name() == name && c->Index() == index) return c;
    return nullptr;
}

void Form::ResetCanvas() {
    canvas_ = Picture(width_, height_, backColor_);
    detail::CopyInto(canvas_, picture_);
    dirty_ = true;
}

void Form::ApplyDefinition() {
    caption_ = def_.caption;
    border_ = def_.border;
    showInTaskbar_ = def_.showInTaskbar;
    left_ = def_.left;
    top_ = def_.top;
    width_ = std::max(0, def_.width);
    height_ = std::max(0, def_.height);
    outerSize_ = def_.outerSize;
    frameWidth_ = frameHeight_ = frameLeft_ = frameTop_ = 0;
    picture_ = LoadNamedPicture(def_.picture).value_or(Picture());
    backColor_ = def_.backColor;
    autoRedraw_ = def_.autoRedraw;
    keyPreview_ = def_.keyPreview;
    region_.reset();
    topMost_ = false;
    ResetCanvas();
    controls_.clear();
    for (auto* a : arrays_) a->Clear();
    auto findMember = [&](const std::string& name) -> Control* {
        for (Control* m : members_)
            if (m->Name() == name) return m;
        return nullptr;
    };
    auto findArray = [&](const std::string& name) -> ControlArrayBase* {
        for (auto* a : arrays_)
            if (a->Name() == name) return a;
        return nullptr;
    };
    for (const auto& cd : def_.controls) {
        if (cd.index < 0) {
            if (Control* m = findMember(cd.name)) {
                m->Apply(cd);
                controls_.push_back(m);
            }
        } else if (auto* a = findArray(cd.name)) {
            if (!a->Exists(cd.index)) controls_.push_back(&a->CreateFromDef(cd));
        }
    }
    int order = 0;
    for (const auto& md : def_.menus) {
        Menu* m = nullptr;
        if (md.index < 0) {
            if (Control* c = findMember(md.name); c && c->Kind() == ControlKind::Menu) m = static_cast<Menu*>(c);
        } else if (auto* a = findArray(md.name); a && a->Kind() == ControlKind::Menu && !a->Exists(md.index)) {
            ControlDef cd;
            cd.name = md.name;
            cd.index = md.index;
            cd.kind = ControlKind::Menu;
            m = static_cast<Menu*>(&a->CreateFromDef(cd));
        }
        if (!m) continue;
        m->ApplyMenu(md);
        m->order_ = (order++) * 1000;
        controls_.push_back(m);
    }
}

void Form::ApplyWindowFlags() {
    if (!widget_) return;
    // A fixed dialog border makes a dialog window: window managers give it the dialog's frame
    // and keep it above the window it belongs to.
    Qt::WindowFlags flags = border_ == BorderStyle::FixedDialog ? Qt::Dialog : Qt::Window;
    if (border_ == BorderStyle::None) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (border_ == BorderStyle::Sizable) flags |= Qt::WindowMinMaxButtonsHint;
    }
    if (topMost_) flags |= Qt::WindowStaysOnTopHint;
    widget_->setWindowFlags(flags);
}

void Form::ApplyFrameHints() {
    // Qt offers every framed window for resizing; a fixed border offers moving and closing only.
    if (widget_ && (border_ == BorderStyle::FixedSingle || border_ == BorderStyle::FixedDialog))
        detail::x11::SetFixedFrameHints(widget_);
}

void Form::FitIntoFrame(int left, int right, int top, int bottom) {
    if (!outerSize_) return;
    const int frameWidth = std::max(0, left + right), frameHeight = std::max(0, top + bottom);
    if (frameWidth == frameWidth_ && frameHeight == frameHeight_) return;
    // The frame comes around the client area, whose size stays. Before the window is mapped
    // the client area is placed inside the frame that will stand at Left and Top; once mapped
    // the window stays where the window manager put it.
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    frameLeft_ = std::max(0, left);
    frameTop_ = std::max(0, top);
    if (widget_ && !widget_->isVisible())
        widget_->setGeometry(left_ + left, top_ + top, width_, height_ + clientTop_);
}

void Form::CreateWindow() {
    auto* w = new detail::FormWidget(this);
    widget_ = w;
    ApplyWindowFlags();
    w->setWindowTitle(QString::fromStdString(caption_));
    w->move(left_, top_);
    RebuildMenuBar();  // sizes the window: menu bar plus client area
    // Frames first (their contents are made inside them); windowless controls lie below the
    // ones with a window of their own.
    for (Control* c : controls_)
        if (c->Kind() == ControlKind::Frame) c->CreateWidget(ParentWidgetFor(c));
    for (Control* c : controls_)
        if (c->Kind() == ControlKind::Image || c->Kind() == ControlKind::Label) c->CreateWidget(ParentWidgetFor(c));
    for (Control* c : controls_)
        if (c->Kind() == ControlKind::PictureBox) c->CreateWidget(ParentWidgetFor(c));
    for (Control* c : controls_)
        if (c->Kind() >= ControlKind::CommandButton && c->Kind() != ControlKind::Frame)
            c->CreateWidget(ParentWidgetFor(c));
    // A window placed by its outer size learns its frame before the program places it.
    if (outerSize_ && !IsHeadless()) {
        w->winId();
        detail::x11::PrepareState(w, !showInTaskbar_);
        ApplyFrameHints();
        if (auto f = detail::x11::FrameExtents(w, true)) FitIntoFrame(f->left, f->right, f->top, f->bottom);
    }
    // Focus moves in focus order.
    QWidget* previous = nullptr;
    for (Control* c : TabOrder()) {
        if (!c->Widget()) continue;
        if (previous) QWidget::setTabOrder(previous, c->Widget());
        previous = c->Widget();
    }
    if (region_) SetRegion(region_);
}

void Form::DestroyWindow() {
    menuBar_ = nullptr;  // a child of the window
    clientTop_ = 0;
    for (Control* c : controls_) c->DestroyWidget();
    for (auto* a : arrays_) a->Clear();
    controls_.clear();
    if (widget_) {
        auto* fw = static_cast<detail::FormWidget*>(widget_);
        fw->form = nullptr;
        fw->hide();
        fw->deleteLater();
        widget_ = nullptr;
    }
    pressed_ = false;
    pressTarget_ = nullptr;
    focus_ = nullptr;
}

void Form::Load() {
    if (loaded_) return;
    ApplyDefinition();
    CreateWindow();
    loaded_ = true;
    visible_ = false;
    detail::OnFormLoaded(this);
    for (Control* c : controls_)
        if (c->Kind() == ControlKind::Timer) static_cast<TimerControl*>(c)->Reschedule();
    Form_Load();
    detail::FlushDrawing();
}

bool Form::Unload(UnloadMode mode) {
    if (!loaded_) return true;
    if (unloading_) return false;
    unloading_ = true;
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset{unloading_};
    int cancel = 0;
    Form_QueryUnload(cancel, mode);
    if (cancel || !loaded_) return !loaded_;
    Form_Unload(cancel);
    if (cancel || !loaded_) return !loaded_;
    DestroyWindow();
    loaded_ = false;
    visible_ = false;
    activationPending = false;
    detail::OnFormUnloaded(this);
    return true;
}

void Form::Show(ShowMode mode, Form* owner) {
    if (!loaded_) Load();
    if (!loaded_ || !widget_) return;
    const bool wasVisible = visible_;
    visible_ = true;
    if (!wasVisible) {
        if (mode == ShowMode::Modal) widget_->setWindowModality(Qt::ApplicationModal);
        widget_->winId();
        if (owner && owner->widget_ && owner->widget_->windowHandle() && widget_->windowHandle())
            widget_->windowHandle()->setTransientParent(owner->widget_->windowHandle());
        detail::x11::PrepareState(widget_, !showInTaskbar_);
        ApplyFrameHints();
        // An outer size takes the frame that the window manager will draw from it.
        if (outerSize_)
            if (auto f = detail::x11::FrameExtents(widget_, true)) FitIntoFrame(f->left, f->right, f->top, f->bottom);
        if (!focus_ || !focus_->EffectivelyEnabled() || !focus_->EffectivelyVisible()) {
            focus_ = nullptr;
            for (Control* c : TabOrder())
                if (c->EffectivelyEnabled() && c->EffectivelyVisible()) {
                    focus_ = c;
                    break;
                }
        }
        widget_->show();
        if (focus_ && focus_->Widget()) focus_->Widget()->setFocus();
        activationPending = true;
        if (!IsHeadless()) {
            // Wait until the window is on the screen, on window-system events only: no input,
            // no timers of the program.
            ++RT().holdTimers;
            auto start = std::chrono::steady_clock::now();
            while (widget_ && widget_->windowHandle() && !widget_->windowHandle()->isExposed() &&
                   std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
                if (widget_ && widget_->windowHandle() && !widget_->windowHandle()->isExposed())
                    QThread::usleep(500);
            }
            --RT().holdTimers;
            detail::ScheduleTimers();  // a tick held back meanwhile comes at the next pump
            if (outerSize_ && widget_)
                if (auto f = detail::x11::FrameExtents(widget_, false))
                    FitIntoFrame(f->left, f->right, f->top, f->bottom);
            if (widget_) widget_->repaint();
            detail::x11::Flush();
        }
    }
    if (mode == ShowMode::Modal && !modal_) {
        detail::ForgetPresses();
        modal_ = true;
        RT().modalStack.push_back(this);
        struct Pop {
            Form* f;
            ~Pop() {
                auto& ms = RT().modalStack;
                ms.erase(std::remove(ms.begin(), ms.end(), f), ms.end());
                f->modal_ = false;
                if (f->widget_) f->widget_->setWindowModality(Qt::NonModal);
            }
        } pop{this};
        detail::RunLoopUntil([this] { return !loaded_ || !visible_; }, "modal form");
    }
}

void Form::Hide() {
    if (!loaded_) return;
    visible_ = false;
    if (widget_) widget_->hide();
    pressed_ = false;
    if (RT().activeForm == this) RT().activeForm = nullptr;  // showing it again activates it anew
    detail::WakeLoop();
}

void Form::SetFocus() {
    if (widget_ && visible_) {
        widget_->raise();
        widget_->activateWindow();
    }
    if (IsHeadless() && visible_) activationPending = true;
}

void Form::SetCaption(std::string caption) {
    EnsureLoaded();
    caption_ = std::move(caption);
    if (widget_) widget_->setWindowTitle(QString::fromStdString(caption_));
}

void Form::Move(int left, int top, int width, int height) {
    EnsureLoaded();
    left_ = left;
    top_ = top;
    width = std::max(0, width - frameWidth_);
    height = std::max(0, height - frameHeight_);
    const bool resized = width != width_ || height != height_;
    width_ = width;
    height_ = height;
    if (resized) {
        canvas_.Resize(width_, height_, backColor_);
        dirty_ = true;
    }
    if (widget_) {
        if (resized) {
            if (border_ != BorderStyle::Sizable) widget_->setFixedSize(width_, height_ + clientTop_);
            widget_->resize(width_, height_ + clientTop_);
            if (menuBar_) menuBar_->setGeometry(0, 0, width_, clientTop_);
        }
        // Before the window is mapped its client area is placed inside the frame to come.
        if (outerSize_ && !widget_->isVisible())
            widget_->move(left_ + frameLeft_, top_ + frameTop_);
        else
            widget_->move(left_, top_);
        if (region_) SetRegion(region_);
    }
}

void Form::SetPositionFromWindow(int left, int top) {
    left_ = left;
    top_ = top;
}

void Form::SetPicture(const Picture& picture) {
    EnsureLoaded();
    picture_ = picture;
    ResetCanvas();
}

void Form::Cls() {
    EnsureLoaded();
    ResetCanvas();
}

void Form::Refresh() {
    dirty_ = false;
    if (widget_ && widget_->isVisible()) {
        widget_->repaint();
        detail::x11::Flush();
    }
}

void Form::SetRegion(std::optional<Region> region) {
    EnsureLoaded();
    region_ = std::move(region);
    if (!widget_ || IsHeadless()) return;  // headless: the harness reads the region itself
    if (region_) {
        QRegion r = detail::ToQRegion(*region_) & QRegion(0, 0, width_, height_);
        r.translate(0, clientTop_);
        // An empty region hides the whole window: a mask of one pixel outside it.
        widget_->setMask(r.isEmpty() ? QRegion(-1, -1, 1, 1) : r);
    } else {
        widget_->clearMask();
    }
    detail::x11::Flush();
}

void Form::SetTopMost(bool on) {
    EnsureLoaded();
    topMost_ = on;
    if (!widget_) return;
    Qt::WindowFlags flags = widget_->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a QWidget's flags re-creates (unmaps) its window; the QWindow's flags change
    // only the window manager's state of the mapped window.
    widget_->overrideWindowFlags(flags);
    if (QWindow* w = widget_->windowHandle()) {
        w->setFlags(flags);
        ApplyFrameHints();  // the new flags rewrote them
    }
    detail::x11::Flush();
}

WindowHandle Form::Hwnd() const {
    if (!widget_) return 0;
    if (IsHeadless()) return reinterpret_cast<WindowHandle>(this);
    return WindowHandle(widget_->winId());
}

bool Form::AcceptsInput() const {
    if (!loaded_ || !visible_) return false;
    auto& rt = RT();
    if (rt.msgBoxDepth > 0) return false;
    if (!rt.modalStack.empty() && rt.modalStack.back() != this) return false;
    return true;
}

Control* Form::HitTest(int x, int y) const {
    auto takes = [&](Control* c) {
        auto o = ControlOrigin(c);
        return c->EffectivelyVisible() && c->EffectivelyEnabled() && c->HitTest(x - o.x, y - o.y);
    };
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if ((*it)->Kind() > ControlKind::Menu && (*it)->Kind() != ControlKind::Frame && takes(*it)) return *it;
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if ((*it)->Kind() == ControlKind::PictureBox && takes(*it)) return *it;
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if ((*it)->Kind() == ControlKind::Frame && takes(*it)) return *it;
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if (((*it)->Kind() == ControlKind::Image || (*it)->Kind() == ControlKind::Label) && takes(*it)) return *it;
    return nullptr;
}

void Form::DispatchMouseDown(Control* target, const MouseEvent& e) {
    if (!AcceptsInput() || e.button == 0) return;
    if (target && !target->EffectivelyEnabled()) target = nullptr;
    if (target && target->TakesFocus() && e.button == kLeftButton && focus_ != target) SetFocusTo(target);
    if (!pressed_) {
        pressed_ = true;
        pressTarget_ = target;
        pressDragged_ = false;
        pressIsDouble_ = false;
        pressButton_ = e.button;
    }
    const std::uint64_t serial = ++serial_;
    if (target)
        target->FireMouseDown(e);
    else
        Form_MouseDown(e);
    detail::FlushDrawing();
    if (serial_ == serial && pressDragged_) {
        // The press became a window drag: no MouseUp, no Click.
        pressed_ = false;
        pressTarget_ = nullptr;
        pressDragged_ = false;
    }
}

void Form::DispatchMouseUp(const MouseEvent& e, bool inside) {
    if (!pressed_ || pressDragged_ || !loaded_) return;
    Control* target = pressTarget_;
    const bool dbl = pressIsDouble_;
    pressed_ = false;
    pressTarget_ = nullptr;
    ++serial_;
    if (target)
        target->FireMouseUp(e);
    else
        Form_MouseUp(e);
    if (e.button == kLeftButton && inside && !dbl && loaded_ &&
        (!target || std::find(controls_.begin(), controls_.end(), target) != controls_.end())) {
        if (target)
            target->UserClick();
        else
            Form_Click();
    }
    detail::FlushDrawing();
}

void Form::DispatchDblClick(Control* target, const MouseEvent& e) {
    if (e.button != kLeftButton) {
        DispatchMouseDown(target, e);
        return;
    }
    if (!AcceptsInput()) return;
    if (target && !target->Enabled()) target = nullptr;
    pressed_ = true;
    pressTarget_ = target;
    pressDragged_ = false;
    pressIsDouble_ = true;
    pressButton_ = e.button;
    ++serial_;
    if (target)
        target->FireDblClick();
    else
        Form_DblClick();
    detail::FlushDrawing();
}

void Form::DispatchMouseMove(Control* target, const MouseEvent& e) {
    if (!AcceptsInput()) return;
    if (pressed_) target = pressTarget_;
    if (target && !target->Enabled()) return;
    if (target)
        target->FireMouseMove(e);
    else
        Form_MouseMove(e);
    detail::FlushDrawing();
}

std::vector<Control*> Form::TabOrder() const {
    std::vector<Control*> v;
    for (Control* c : controls_)
        if (c->TakesFocus()) v.push_back(c);
    std::stable_sort(v.begin(), v.end(), [](Control* a, Control* b) {
        auto key = [](Control* c) { return c->TabIndex() < 0 ? 1 << 30 : c->TabIndex(); };
        return key(a) < key(b);
    });
    return v;
}

Region::Point Form::ControlOrigin(const Control* c) const {
    Region::Point p{0, 0};
    int depth = 0;
    for (; c && depth < 16; c = c->Container(), ++depth) p.x += c->Left(), p.y += c->Top();
    return p;
}

QWidget* Form::ParentWidgetFor(const Control* c) const {
    if (Control* k = c->Container(); k && k->Widget()) return k->Widget();
    return widget_;
}

void Form::SetFocusTo(Control* c) {
    if (c && (!c->TakesFocus() || std::find(controls_.begin(), controls_.end(), c) == controls_.end())) return;
    focus_ = c;
    if (c && c->Widget() && !IsHeadless() && c->Widget() != QApplication::focusWidget()) c->Widget()->setFocus();
}

bool Form::DispatchKeyDown(int keyCode, int shift, bool native) {
    if (!AcceptsInput()) return true;
    Control* c = focus_;
    if (c && (!c->EffectivelyEnabled() || !c->EffectivelyVisible())) c = nullptr;
    int code = keyCode;
    const std::uint64_t serial = ++serial_;
    if (!c || keyPreview_) Form_KeyDown(code, shift);
    if (code != 0 && c && loaded_ && focus_ == c) c->FireKeyDown(code, shift);
    detail::FlushDrawing();
    if (code == 0) return true;
    if (!loaded_ || serial_ != serial) return true;  // a nested key or unload went on meanwhile
    auto findButton = [&](bool cancel) -> Control* {
        for (Control* b : controls_)
            if (b->Kind() == ControlKind::CommandButton && b->EffectivelyEnabled() && b->EffectivelyVisible()) {
                auto* cb = static_cast<CommandButton*>(b);
                if (cancel ? cb->Cancel() : cb->Default()) return b;
            }
        return nullptr;
    };
    if (code == key::Return && !(shift & (kCtrlMask | kAltMask))) {
        Control* b = (c && c->Kind() == ControlKind::CommandButton) ? c : findButton(false);
        if (b) {
            b->UserClick();
            detail::FlushDrawing();
            return true;
        }
    }
    if (code == key::Escape) {
        if (Control* b = findButton(true)) {
            b->UserClick();
            detail::FlushDrawing();
            return true;
        }
    }
    if (native) return false;
    if ((shift & kAltMask) && code >= 'A' && code <= 'Z') {
        // The access key: the control whose caption marks this letter with "&".
        for (Control* k : controls_) {
            std::string cap;
            switch (k->Kind()) {
                case ControlKind::CommandButton: cap = static_cast<CommandButton*>(k)->Caption(); break;
                case ControlKind::CheckBox: cap = static_cast<CheckBox*>(k)->Caption(); break;
                case ControlKind::OptionButton: cap = static_cast<OptionButton*>(k)->Caption(); break;
                default: continue;
            }
            auto at = cap.find('&');
            if (at == std::string::npos || at + 1 >= cap.size() || std::toupper(static_cast<unsigned char>(cap[at + 1])) != code)
                continue;
            if (!k->EffectivelyEnabled() || !k->EffectivelyVisible()) continue;
            SetFocusTo(k);
            k->UserClick();
            detail::FlushDrawing();
            return true;
        }
        return false;
    }
    if (code == key::Tab) {
        auto order = TabOrder();
        order.erase(std::remove_if(order.begin(), order.end(),
                                   [](Control* k) { return !k->EffectivelyEnabled() || !k->EffectivelyVisible(); }),
                    order.end());
        if (order.empty()) return true;
        auto it = std::find(order.begin(), order.end(), c);
        int i = it == order.end() ? -1 : int(it - order.begin());
        int n = int(order.size());
        int next = (shift & kShiftMask) ? (i <= 0 ? n - 1 : i - 1) : (i + 1) % n;
        SetFocusTo(order[std::size_t(next)]);
        return true;
    }
    if (c) {
        c->UserKey(code, shift);
        detail::FlushDrawing();
    }
    return false;
}

bool Form::DispatchKeyPress(char32_t ch, bool native) {
    if (!AcceptsInput()) return true;
    Control* c = focus_;
    if (c && (!c->EffectivelyEnabled() || !c->EffectivelyVisible())) c = nullptr;
    int code = int(ch);
    if (!c || keyPreview_) Form_KeyPress(code);
    if (code != 0 && c && loaded_ && focus_ == c) c->FireKeyPress(code);
    detail::FlushDrawing();
    if (code == 0) return true;
    if (!c) return false;
    if (!native && loaded_ && focus_ == c) {
        c->UserChar(char32_t(code));
        detail::FlushDrawing();
    }
    return false;
}

void Form::DispatchActivate() {
    activationPending = false;
    auto& rt = RT();
    if (!loaded_ || !visible_ || rt.activeForm == this) return;
    rt.activeForm = this;
    Form_Activate();
    detail::FlushDrawing();
}

}  // namespace platform
