// Forms and controls: the model (geometry, pictures, state) and its Qt widgets, and the event
// dispatch with the run time's rules.

#include "platform/forms/form.h"

#include <QApplication>
#include <QCloseEvent>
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
#include "platform/forms/internal.h"

namespace platform {

using detail::RT;

// ---------------------------------------------------------------- pictures by name

void SetPictureSource(PictureSource source) {
    RT().pictureSource = std::move(source);
    SetPictureSizeSource(nullptr);
}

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
            if (f->repaintHook && f->Widget() && f->Widget()->isVisible())
                f->repaintHook();
            else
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

void CopyInto(Picture& dst, const Picture& src) {
    int w = std::min(dst.Width(), src.Width()), h = std::min(dst.Height(), src.Height());
    for (int y = 0; y < h; ++y) std::memcpy(dst.Row(y), src.Row(y), std::size_t(w) * 4);
}

Picture FreshCanvas(int width, int height, Color back, const Picture& picture) {
    // A picture that fills the canvas is the canvas: one copy, nothing filled beneath it.
    if (picture.Width() == std::max(0, width) && picture.Height() == std::max(0, height)) return picture;
    Picture canvas(width, height, back);
    CopyInto(canvas, picture);
    return canvas;
}

MouseEvent MakeEvent(QMouseEvent* e, int button) {
    MouseEvent m;
    m.button = button;
    m.shift = ShiftFromQt(e->modifiers());
    m.x = int(e->position().x());
    m.y = int(e->position().y());
    return m;
}

namespace {

// The window of a form.
class FormWidget : public QWidget {
public:
    explicit FormWidget(Form* f) : form(f) {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Tooltips show while the window is not the active one, as desktops show them.
        setAttribute(Qt::WA_AlwaysShowToolTips);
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
        Form* const f = form;
        const std::uint64_t life = f->Life();
        // A handler that unloads the form (or shows it afresh) ends this key for it: the rest
        // of the key belonged to the window that is gone.
        auto same = [&] { return form == f && f->IsLoaded() && f->Life() == life; };
        detail::FromQt([&] {
            f->DispatchKeyDown(KeyCodeFromQt(e->key()), ShiftFromQt(e->modifiers()), true);
            for (char32_t ch : e->text().toStdU32String()) {
                if (!same()) return;
                if (ch >= 0x20 || ch == 8 || ch == 13 || ch == 27) f->DispatchKeyPress(ch, true);
            }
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
        if (form) form->WindowMoved();
    }
};

}  // namespace
}  // namespace detail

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
    ForgetControl(c);
}

Control* Form::FindControl(const std::string& name, int index) const {
    for (Control* c : controls_)
        if (c->Name() == name && c->Index() == index) return c;
    return nullptr;
}

void Form::ResetCanvas() {
    canvas_ = Picture();
    canvasPending_ = true;
    dirty_ = true;
}

void Form::MakeCanvas() const {
    if (!canvasPending_) return;
    canvasPending_ = false;
    canvas_ = detail::FreshCanvas(width_, height_, backColor_, picture_);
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
    frameLeft_ = frameRight_ = frameTop_ = frameBottom_ = 0;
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

void Form::LearnFrame(bool ask) {
    if (border_ == BorderStyle::None || !widget_ || IsHeadless()) return;
    auto f = detail::x11::FrameExtents(widget_, ask);
    if (!f) return;
    // A window manager that lets go of a hidden window clears its frame widths; it frames the
    // window as before when it comes back, so the frame known from then stays meanwhile.
    if (!widget_->isVisible() && f->left == 0 && f->right == 0 && f->top == 0 && f->bottom == 0) return;
    SetFrame(f->left, f->right, f->top, f->bottom);
}

void Form::SetFrame(int left, int right, int top, int bottom) {
    if (border_ == BorderStyle::None) return;
    left = std::max(0, left), right = std::max(0, right), top = std::max(0, top), bottom = std::max(0, bottom);
    if (left == frameLeft_ && right == frameRight_ && top == frameTop_ && bottom == frameBottom_) return;
    // The frame comes around the client area, whose size stays. Where the window still stands
    // as the program placed it (not yet mapped, or mapped before the frame was known), the
    // client area moves so that the frame's corner is at Left and Top; a window that the user
    // or the window manager has moved since stays, and Left and Top follow the new frame.
    const bool asPlaced =
        widget_ && (!widget_->isVisible() ||
                    detail::x11::ClientPosition(widget_).value_or(widget_->geometry().topLeft()) == QPoint(placedX_, placedY_));
    frameLeft_ = left, frameRight_ = right, frameTop_ = top, frameBottom_ = bottom;
    if (asPlaced)
        PlaceWindow();
    else
        SyncPositionFromWindow();
}

void Form::TakeFrameFromWindow() { LearnFrame(false); }

void Form::CreateWindow() {
    auto* w = new detail::FormWidget(this);
    widget_ = w;
    ApplyWindowFlags();
    w->setWindowTitle(QString::fromStdString(caption_));
    RebuildMenuBar();  // sizes the window: menu bar plus client area
    PlaceWindow();
    CreateControlWidgets(nullptr, 0);
    if (border_ != BorderStyle::None && !IsHeadless()) {
        detail::x11::WatchFrameExtents([](std::uintptr_t window) {
            for (Form* f : RT().loadedForms)
                if (f->widget_ && WindowHandle(f->widget_->internalWinId()) == window) f->TakeFrameFromWindow();
        });
        // A window sized by its outer size learns its frame before the program places it.
        if (outerSize_) {
            w->winId();
            detail::x11::PrepareState(w, !showInTaskbar_);
            ApplyFrameHints();
            LearnFrame(true);
        }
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
    CancelControlDrag();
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
    ++life_;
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
    TakeWindowMoves();  // the program may save where the window is now
    Form_QueryUnload(cancel, mode);
    if (cancel || !loaded_) return !loaded_;
    Form_Unload(cancel);
    if (cancel || !loaded_) return !loaded_;
    DestroyWindow();
    loaded_ = false;
    visible_ = false;
    activationPending = false;
    ++life_;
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
        // The frame that the window manager will draw, so that its corner comes at Left and Top
        // from the start.
        LearnFrame(true);
        // A window shown again goes where it was: while it was hidden the window manager let go
        // of it and may have left Qt's record of its place at the frame's corner (or anywhere),
        // and the window manager maps it where that record and the size hints say.
        PlaceWindow();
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
            {
                detail::TimerHold hold;  // a tick held back meanwhile comes at the next pump
                auto start = std::chrono::steady_clock::now();
                while (widget_ && widget_->windowHandle() && !widget_->windowHandle()->isExposed() &&
                       std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
                    if (widget_ && widget_->windowHandle() && !widget_->windowHandle()->isExposed())
                        QThread::usleep(500);
                }
            }
            LearnFrame(false);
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
    if (outerSize_) {
        width -= frameLeft_ + frameRight_;
        height -= frameTop_ + frameBottom_;
    }
    width = std::max(0, width);
    height = std::max(0, height);
    const bool resized = width != width_ || height != height_;
    if (resized) MakeCanvas();  // at the old size: a new size keeps what it holds at its top left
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
        PlaceWindow();
        if (region_) SetRegion(region_);
    }
}

void Form::PlaceWindow() {
    // The client area goes inside the frame whose corner is at Left and Top; the window manager
    // keeps it there and draws the frame around it.
    if (!widget_) return;
    placedX_ = left_ + frameLeft_;
    placedY_ = top_ + frameTop_;
    placing_ = true;
    widget_->setGeometry(placedX_, placedY_, widget_->width(), widget_->height());
    placing_ = false;
}

void Form::WindowMoved() {
    // A move of a framed window that the window system reports (not the program's own, which
    // Qt takes at once while the window manager may not have carried it out yet): Qt's record
    // of the place is checked against the server's.
    if (!placing_ && border_ != BorderStyle::None && widget_ && widget_->isVisible() && !IsHeadless())
        detail::x11::ClientPosition(widget_);
    SyncPositionFromWindow();
}

void Form::SyncPositionFromWindow() {
    if (!widget_ || !widget_->isVisible() || IsHeadless()) return;
    const QPoint client = widget_->geometry().topLeft();
    left_ = client.x() - frameLeft_;
    top_ = client.y() - frameTop_;
}

bool Form::LearnPlace() {
    if (IsHeadless()) return !RT().placesUnknown;
    if (!widget_ || !widget_->isVisible()) return true;
    // The server's answer also sets Qt's record right where it differs.
    const std::optional<QPoint> client = detail::x11::ClientPosition(widget_);
    if (!client) return false;
    left_ = client->x() - frameLeft_;
    top_ = client->y() - frameTop_;
    return true;
}

void Form::TakeWindowMoves() {
    if (!widget_ || !widget_->isVisible() || IsHeadless()) return;
    // Moves by the window manager or another program that are still queued: window-system
    // events only (no input, no timer of the program).
    {
        detail::TimerHold hold;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    SyncPositionFromWindow();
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
        if (repaintHook)
            repaintHook();
        else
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
        const auto at = PressToClient(e);
        pressX_ = at.x;
        pressY_ = at.y;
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
    if (dragSource_) {
        // The press became a control drag: its release drops, with no MouseUp and no Click.
        if (e.button != pressButton_) return;
        const auto at = PressToClient(e);
        pressed_ = false;
        pressTarget_ = nullptr;
        ++serial_;
        ControlDragReleased(at.x, at.y);
        detail::FlushDrawing();
        return;
    }
    Control* target = pressTarget_;
    const bool dbl = pressIsDouble_;
    const std::uint64_t life = life_;
    pressed_ = false;
    pressTarget_ = nullptr;
    ++serial_;
    if (target)
        target->FireMouseUp(e);
    else
        Form_MouseUp(e);
    if (e.button == kLeftButton && inside && !dbl && loaded_ && life_ == life &&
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
    if (dragSource_ && pressed_) {
        const auto at = PressToClient(e);
        ControlDragMoved(at.x, at.y);
        detail::FlushDrawing();
        return;
    }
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
    const std::uint64_t life = life_;
    if (!c || keyPreview_) Form_KeyDown(code, shift);
    if (code != 0 && c && loaded_ && life_ == life && focus_ == c) c->FireKeyDown(code, shift);
    detail::FlushDrawing();
    if (code == 0) return true;
    // A nested key, or an unload (perhaps with a fresh load) went on meanwhile.
    if (!loaded_ || life_ != life || serial_ != serial) return true;
    auto findButton = [&](bool cancel) -> Control* {
        for (Control* b : controls_)
            if (b->Kind() == ControlKind::CommandButton && b->EffectivelyEnabled() && b->EffectivelyVisible())
                if (cancel ? b->IsCancelButton() : b->IsDefaultButton()) return b;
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
            const std::string cap = k->AccessCaption();
            if (cap.empty()) continue;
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
    const std::uint64_t life = life_;
    if (!c || keyPreview_) Form_KeyPress(code);
    if (code != 0 && c && loaded_ && life_ == life && focus_ == c) c->FireKeyPress(code);
    detail::FlushDrawing();
    if (!loaded_ || life_ != life) return true;
    if (code == 0) return true;
    if (!c) return false;
    if (!native && focus_ == c) {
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
