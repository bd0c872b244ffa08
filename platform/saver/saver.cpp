// Screen-saver services: logical display mode, saver window, flags, cursor count, password.

#include "platform/saver/saver.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSpacerItem>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <crypt.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

#include "platform/desktop/desktop.h"
#include "platform/forms/application.h"
#include "platform/forms/internal.h"
#include "platform/forms/msgbox.h"
#include "platform/saver/lock_box.h"
#include "platform/saver/saver_x11.h"
#include "platform/saver/scaled_screen.h"
#include "platform/store/settings.h"

namespace platform::saver {
namespace {

// The one place of the per-user store that holds the password's yescrypt string.
constexpr std::string_view kStoreApp = "Screen Saver";
constexpr std::string_view kStoreSection = "Password";
constexpr std::string_view kStoreKey = "Crypt";

struct State {
    std::optional<DisplayMode> mode;
    std::function<int(DisplayMode, int)> answer;
    std::vector<DisplayRequest> requests;
    int repaints = 0;
    bool running = false;
    bool imeDetached = false;
    int cursorCount = 0;
    bool cursorHidden = false;  // live: the blank override cursor is on
    std::function<std::optional<std::string>()> passwordPrompt;
    std::function<std::optional<PasswordChange>()> changePrompt;
    std::vector<std::string> messages;
    std::vector<int> messageStyles;
    QWidget* saverWidget = nullptr;
    bool takesKeys = false;         // the saver window holds the keyboard
    bool grabbed = false;           // ... and the pointer too: a password is set
    QTimer* watch = nullptr;        // keeps the grabs and the window (WatchTheSaver)
    bool focusPending = false;      // the window was hidden: the focus goes back to it when shown
    QElapsedTimer lastRaise;
    std::function<void(int, int)> pointerEntered;  // once, at the pointer's first entry
    int guard = 0;
    bool atexitDone = false;
};
State& S() {
    static State s;
    return s;
}

bool Live() { return !IsHeadless() && qApp; }

// Everything this module switched on, put back; safe to run any number of times.
void RestoreAll() {
    auto& s = S();
    s.mode.reset();
    Screen::SetLogicalSize(0, 0);
    s.running = false;
    // The grabs are not given back here: they go with the connection when the process ends,
    // together with the saver window, so that no input slips through in between.
    if (s.watch) s.watch->stop();
    s.takesKeys = false;
    s.grabbed = false;
    if (s.cursorHidden && Live()) QGuiApplication::restoreOverrideCursor();
    s.cursorHidden = false;
}

int g_sigPipe[2] = {-1, -1};
void OnInterrupt(int) {
    char c = 1;
    [[maybe_unused]] auto n = ::write(g_sigPipe[1], &c, 1);
}

// Restore on every way out: the run time's end guards (End, the session-end signals, which
// unload the saver window), an interrupt, and a process exit (Qt exits when the display goes).
void ArmRestore() {
    auto& s = S();
    if (!s.guard) s.guard = AddEndGuard([] { RestoreAll(); });
    if (!s.atexitDone) {
        s.atexitDone = true;
        std::atexit([] { RestoreAll(); });
    }
    if (Live() && g_sigPipe[0] < 0 && ::pipe2(g_sigPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction sa {};
        sa.sa_handler = OnInterrupt;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGINT, &sa, nullptr);
        auto* n = new QSocketNotifier(g_sigPipe[0], QSocketNotifier::Read, qApp);
        QObject::connect(n, &QSocketNotifier::activated, [] {
            char buf[16];
            while (::read(g_sigPipe[0], buf, sizeof buf) > 0) {
            }
            End();
        });
    }
}

bool Offered(DisplayMode m) {
    return (m.width == 640 && m.height == 480) || (m.width == 800 && m.height == 600) ||
           (m.width == 1024 && m.height == 768);
}

QSize PhysicalScreen() { return QSize(Screen::PhysicalWidth(), Screen::PhysicalHeight()); }

// Where the saver window's image changed since its last present, when the program says so
// (RefreshWithin); empty: anywhere.
const std::vector<PixelRect>* g_changedWithin = nullptr;

// Paints the form's image scaled into the saver window. Under a logical mode the window shows
// a screen picture that is brought up to date by what changed in the image; a present repaints
// (and so sends to the X server) only the changed part of the window. The image is compared
// with the screen picture once per present: the paint of the present draws what it found, and
// only other paints (an expose) compare again.
class SaverPainter : public QObject {
public:
    explicit SaverPainter(Form* f) : form(f) {}
    Form* form;
    ScaledScreen screen;

    // The form's repaint: the changed part, or the whole window without a logical mode.
    void Present(QWidget* w) {
        if (!S().mode) {
            w->repaint();
            return;
        }
        const QRegion changed = Sync(w, g_changedWithin);
        if (changed.isEmpty()) return;
        presenting = true;
        w->repaint(changed);
        presenting = false;
    }

protected:
    bool presenting = false;  // inside the present's own repaint: the screen picture is up to date

    // Brings the screen picture up to date with the form's image (comparing only `within` when
    // given); the window's changed region.
    QRegion Sync(QWidget* w, const std::vector<PixelRect>* within = nullptr) {
        const Picture& c = std::as_const(*form).Canvas();
        QRegion changed;
        if (!screen.Fits(c.Width(), c.Height(), w->width(), w->height())) {
            screen.Reset(c.Width(), c.Height(), w->width(), w->height());
            changed = QRegion(w->rect());
        }
        for (const PixelRect& r : within ? screen.Update(c, *within) : screen.Update(c))
            changed += QRect(r.x, r.y, r.width, r.height);
        return changed;
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        auto* w = static_cast<QWidget*>(o);
        QPainter p(w);
        const Picture& c = std::as_const(*form).Canvas();
        if (!S().mode) {  // no logical mode: the image at the top left, as it is
            p.fillRect(w->rect(), Qt::black);
            if (!c.IsNull()) p.drawImage(0, 0, QImage(reinterpret_cast<const uchar*>(c.Pixels().data()),
                                                      c.Width(), c.Height(), QImage::Format_RGB32));
            return true;
        }
        if (!presenting) Sync(w);
        const Picture& sc = screen.Screen();
        if (sc.IsNull()) return true;
        const QImage image(reinterpret_cast<const uchar*>(sc.Pixels().data()), sc.Width(), sc.Height(),
                           QImage::Format_RGB32);
        for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) p.drawImage(r.topLeft(), image, r);
        return true;
    }
};

// Keeps the saver's input and its window on the screen, from its showing until the program ends.
// The grabs (the keyboard, and the pointer while a password is set) are on the root window with
// owner events: input over a window of ours (the saver window and the boxes inside it) reaches it
// as usual, a key that would go to another client's window comes to the saver window, and
// everything else comes to us and goes nowhere. The root window never leaves the screen, so no
// program that unmaps, minimises or moves the saver window away takes the grabs with it. Taking
// a grab that we hold already moves nothing and leaves no gap. While another client holds a grab
// (a saver started before this one), it tries again every tick and at once when that grab ends.
//
// Every tick it also shows the window again where another program hid it, and raises it over a
// window that is no saver's (never over another saver, so two savers never raise each other).
constexpr int kWatchMs = 100;       // how often the grabs and the window are checked
constexpr int kRaiseEveryMs = 1000; // how often the stacking is looked at (and the window raised)

bool HoldGrabs() {
    auto& s = S();
    if (!Live() || !s.takesKeys) return false;
    bool held = x11::GrabKeyboardOnRoot();
    if (s.grabbed) held = x11::GrabPointerOnRoot() && held;
    return held;
}

void WatchTheSaver() {
    auto& s = S();
    if (!Live() || !s.saverWidget || !s.takesKeys) return;
    const bool held = HoldGrabs();
    QWidget* w = s.saverWidget;
    if (!x11::Viewable(w)) {
        x11::ShowAgain(w);
        s.focusPending = true;
        return;
    }
    if (held && s.focusPending) {
        s.focusPending = false;
        platform::detail::x11::SetInputFocus(w);
    }
    if (!s.lastRaise.isValid() || s.lastRaise.elapsed() >= kRaiseEveryMs) {
        s.lastRaise.start();
        if (x11::CoveredByAnother(w)) x11::Raise(w);
    }
}

void StartWatching() {
    auto& s = S();
    if (!s.watch) {
        s.watch = new QTimer(qApp);
        s.watch->setInterval(kWatchMs);
        QObject::connect(s.watch, &QTimer::timeout, [] { WatchTheSaver(); });
    }
    if (!s.watch->isActive()) s.watch->start();
}

// Back to the saver window after a box: the grabs asserted again and the input focus.
void BackToTheSaver() {
    auto& s = S();
    if (!Live() || !s.saverWidget) return;
    HoldGrabs();
    if (x11::Viewable(s.saverWidget)) platform::detail::x11::SetInputFocus(s.saverWidget);
}

std::string HashPassword(std::string_view password) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt)) return {};
    std::string pw(password);
    auto data = std::make_unique<crypt_data>();
    const char* h = crypt_rn(pw.c_str(), salt, data.get(), sizeof(crypt_data));
    if (!h || h[0] == '*') return {};
    return h;
}

// Shows a dialog of the password change and gives it the keyboard once it is on the screen, as
// a grab of an unmapped window fails.
void GrabWhenShown(QWidget* w, QWidget* grabber) {
    w->show();
    w->raise();
    w->activateWindow();
    for (int i = 0; i < 100 && !(w->windowHandle() && w->windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        ::usleep(2000);
    }
    grabber->grabKeyboard();
}

// A dialog without a parent widget belongs to a window of another program: the window manager
// keeps it above that window (WM_TRANSIENT_FOR); it is not put inside it.
void BelongTo(QWidget& dialog, QWindow* owner) {
    if (!owner) return;
    dialog.winId();
    if (QWindow* w = dialog.windowHandle()) w->setTransientParent(owner);
}

// A message box at least as wide as its caption needs in the window manager's title bar (the
// caption and the frame's buttons), so the caption is never cut.
void FitCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont font = box.font();
    font.setBold(true);  // title bars draw their captions bold
    const int buttons = 3 * 24, margins = 48;
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + buttons + margins;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// style: kExclamation for a failure, kInformation for a change done.
void Record(const std::string& text, int style) {
    S().messages.push_back(text);
    S().messageStyles.push_back(style);
}

// A message of the password change, above the window that asked for it.
void Message(const std::string& text, int style, QWindow* owner) {
    Record(text, style);
    if (Live()) {
        QMessageBox box(style == kInformation ? QMessageBox::Information : QMessageBox::Warning,
                        QString::fromUtf8("スクリーン セーバー"), QString::fromStdString(text), QMessageBox::Ok);
        FitCaption(box);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        BelongTo(box, owner);
        GrabWhenShown(&box, &box);
        box.exec();
        box.releaseKeyboard();
    }
}

std::optional<PasswordChange> LiveChangeDialog(bool hasOld, QWindow* owner) {
    QDialog d;
    d.setWindowTitle(QString::fromUtf8("パスワードの変更"));
    BelongTo(d, owner);
    auto* lay = new QVBoxLayout(&d);
    lay->addWidget(new QLabel(QString::fromUtf8("スクリーン セーバーのパスワードを変更します。")));
    auto* form = new QFormLayout();
    QLineEdit* edits[3];
    const char* labels[3] = {"古いパスワード:", "新しいパスワード:", "新しいパスワードの確認:"};
    for (int i = 0; i < 3; ++i) {
        edits[i] = new QLineEdit();
        edits[i]->setEchoMode(QLineEdit::Password);
        form->addRow(QString::fromUtf8(labels[i]), edits[i]);
    }
    edits[0]->setEnabled(hasOld);
    lay->addLayout(form);
    auto* buttons = new QDialogButtonBox();
    buttons->addButton(QString::fromUtf8("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromUtf8("キャンセル"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    lay->addWidget(buttons);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return PasswordChange{edits[0]->text().toStdString(), edits[1]->text().toStdString(),
                          edits[2]->text().toStdString()};
}

}  // namespace

// ---- Display mode.

int ChangeDisplaySettings(std::optional<DisplayMode> mode, int flags) {
    auto& s = S();
    s.requests.push_back({mode, flags});
    if (!mode) {
        if (s.mode) {
            s.mode.reset();
            Screen::SetLogicalSize(0, 0);
            if (s.saverWidget && Live()) s.saverWidget->update();
        }
        return DISP_CHANGE_SUCCESSFUL;
    }
    int r = s.answer ? s.answer(*mode, flags) : (Offered(*mode) ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE);
    if (r != DISP_CHANGE_SUCCESSFUL) return r;
    ArmRestore();
    s.mode = mode;
    Screen::SetLogicalSize(mode->width, mode->height);
    if (s.saverWidget && Live()) s.saverWidget->update();
    return DISP_CHANGE_SUCCESSFUL;
}

std::optional<DisplayMode> LogicalMode() { return S().mode; }
int ScreenWidth() { return Screen::Width(); }
int ScreenHeight() { return Screen::Height(); }
void RepaintDesktop() { ++S().repaints; }
int DesktopRepaints() { return S().repaints; }
void SetDisplayAnswer(std::function<int(DisplayMode, int)> answer) { S().answer = std::move(answer); }
const std::vector<DisplayRequest>& DisplayRequests() { return S().requests; }

Box FitBox(int srcW, int srcH, int dstW, int dstH) {
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return {};
    // Compare dstW/srcW with dstH/srcH without rounding.
    int w, h;
    if (std::int64_t(dstW) * srcH <= std::int64_t(dstH) * srcW) {
        w = dstW;
        h = int(std::int64_t(srcH) * dstW / srcW);
    } else {
        h = dstH;
        w = int(std::int64_t(srcW) * dstH / srcH);
    }
    return Box{(dstW - w) / 2, (dstH - h) / 2, w, h};
}

void PresentScaled(const Picture& logical, Picture& screen) {
    if (screen.IsNull()) return;
    QImage dst(reinterpret_cast<uchar*>(screen.Pixels().data()), screen.Width(), screen.Height(),
               QImage::Format_RGB32);
    QPainter p(&dst);
    p.fillRect(dst.rect(), Qt::black);
    if (logical.IsNull()) return;
    Box b = FitBox(logical.Width(), logical.Height(), screen.Width(), screen.Height());
    p.drawImage(QRect(b.x, b.y, b.width, b.height),
                QImage(reinterpret_cast<const uchar*>(logical.Pixels().data()), logical.Width(),
                       logical.Height(), QImage::Format_RGB32));
}

void RefreshWithin(Form& form, const std::vector<PixelRect>& within) {
    g_changedWithin = &within;
    form.Refresh();
    g_changedWithin = nullptr;
}

void ShowSaverWindow(Form& form, std::function<void(int x, int y)> pointerEntered) {
    auto& s = S();
    ArmRestore();
    form.SetTopMost(true);
    s.pointerEntered = std::move(pointerEntered);
    if (Live()) {
        QWidget* w = form.Widget();
        if (!w) {
            form.Load();
            w = form.Widget();
        }
        if (w) {
            if (s.saverWidget != w) {
                auto* painter = new SaverPainter(&form);
                w->installEventFilter(painter);
                Form* f = &form;
                form.repaintHook = [painter, f] {
                    if (QWidget* fw = f->Widget()) painter->Present(fw);
                };
            }
            s.saverWidget = w;
            QObject::connect(w, &QObject::destroyed, [w] {
                if (S().saverWidget == w) S().saverWidget = nullptr;
            });
            const QSize phys = PhysicalScreen();
            w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            w->setFixedSize(phys);
            w->move(0, 0);
            w->setWindowState(Qt::WindowFullScreen);
            w->winId();
            x11::PrepareSaverWindow(w);
            x11::Watch(w, {.hidden = [] { WatchTheSaver(); },
                           .grabsFree = [] { WatchTheSaver(); },
                           .entered = [](int x, int y) { platform::detail::FromQt([&] { SaverWindowEntered(x, y); }); },
                           .closeRequested = [f = &form] {
                               // Answered from the event loop, as the window's close box would be.
                               QTimer::singleShot(0, qApp, [f] {
                                   platform::detail::FromQt([f] {
                                       if (f->IsLoaded() && f->AcceptsInput()) f->Unload(UnloadMode::UserClose);
                                   });
                               });
                           }});
            // The saver takes every key press (as the foreground window would), also where the
            // window manager does not hand it the focus; with a password the pointer too. The
            // grabs come before the window is mapped, so that nothing typed or clicked after it
            // shows reaches another window; a saver that cannot get them shows anyway.
            s.takesKeys = true;
            s.grabbed = PasswordSet();
            // Another client may hold a grab for a moment: a short while of tries before showing.
            QElapsedTimer tried;
            tried.start();
            while (!HoldGrabs() && tried.elapsed() < 250) ::usleep(2000);
        }
    }
    form.Show();
    if (Live() && s.saverWidget) {
        QWidget* w = s.saverWidget;
        w->raise();
        w->activateWindow();
        if (s.cursorHidden) w->setCursor(Qt::BlankCursor);
        // On the screen before the scene's first picture, with the focus.
        QElapsedTimer waited;
        waited.start();
        while (!x11::Viewable(w) && waited.elapsed() < 2000)
        {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
            ::usleep(2000);
        }
        if (x11::Viewable(w)) platform::detail::x11::SetInputFocus(w);
        HoldGrabs();
        StartWatching();
    } else if (PasswordSet()) {
        s.grabbed = true;
    }
}

void SaverWindowEntered(int x, int y) {
    auto& s = S();
    if (!s.pointerEntered) return;
    auto entered = std::move(s.pointerEntered);
    s.pointerEntered = nullptr;
    entered(x, y);
}

bool InputGrabbed() { return S().grabbed; }

// ---- Flags.

void SetScreenSaverRunning(bool running) {
    if (running) ArmRestore();
    S().running = running;
}
bool ScreenSaverRunning() { return S().running; }
void DetachInputMethod(Form& form) {
    S().imeDetached = true;
    if (Live() && form.Widget()) form.Widget()->setAttribute(Qt::WA_InputMethodEnabled, false);
}
bool InputMethodDetached() { return S().imeDetached; }

// ---- Cursor.

int ShowCursor(bool show) {
    auto& s = S();
    s.cursorCount += show ? 1 : -1;
    const bool hide = s.cursorCount < 0;
    if (hide != s.cursorHidden) {
        if (hide) ArmRestore();
        s.cursorHidden = hide;
        if (Live()) {
            if (hide)
                QGuiApplication::setOverrideCursor(Qt::BlankCursor);
            else
                QGuiApplication::restoreOverrideCursor();
        }
    }
    return s.cursorCount;
}
int CursorCount() { return S().cursorCount; }

// ---- Password.

bool PasswordSet() { return !GetSetting(kStoreApp, kStoreSection, kStoreKey).empty(); }

bool SetPassword(std::string_view password) {
    if (password.empty()) {
        DeleteSetting(kStoreApp, kStoreSection, kStoreKey, FileAccess::Private);
        return true;
    }
    std::string h = HashPassword(password);
    if (h.empty()) return false;
    SaveSetting(kStoreApp, kStoreSection, kStoreKey, h, FileAccess::Private);
    return true;
}

bool CheckPassword(std::string_view password) {
    std::string stored = GetSetting(kStoreApp, kStoreSection, kStoreKey);
    if (stored.empty()) return true;
    std::string pw(password);
    auto data = std::make_unique<crypt_data>();
    const char* h = crypt_rn(pw.c_str(), stored.c_str(), data.get(), sizeof(crypt_data));
    if (!h || h[0] == '*' || std::strlen(h) != stored.size()) return false;
    unsigned diff = 0;  // the same time whatever the first differing character
    for (std::size_t i = 0; i < stored.size(); ++i) diff |= unsigned(h[i] ^ stored[i]);
    return diff == 0;
}

int VerifyScreenSavePwd(Form* owner) {
    auto& s = S();
    if (!PasswordSet()) return 1;
    // No timer of the program ticks while the boxes are open: the scene stays where the input
    // found it (one that a timer starts would otherwise run whole inside the box's loop and hold
    // the box back), and a tick that fell due meanwhile comes once the check has returned.
    platform::detail::TimerHold hold;
    // The saver's grabs stay where they are throughout: the boxes are drawn inside the saver
    // window (whose own input opens no second check while one runs).
    QWidget* saverWindow = owner ? owner->Widget() : nullptr;
    const bool live = Live() && !s.passwordPrompt && saverWindow;
    std::optional<std::string> answer;
    if (s.passwordPrompt)
        answer = s.passwordPrompt();
    else if (live)
        answer = AskPasswordOverTheSaver(saverWindow);
    int verified = 0;
    if (answer && CheckPassword(*answer)) {
        verified = 1;
    } else if (answer) {
        Record("パスワードが違います。", kExclamation);
        if (live) ShowMessageOverTheSaver(saverWindow, "パスワードが違います。");
    }
    BackToTheSaver();
    return verified;
}

bool PwdChangePasswordA(std::string_view provider, WindowHandle owner) {
    (void)provider;
    auto& s = S();
    const bool hasOld = PasswordSet();
    // The window that asked: its dialogs stay above it. A handle that is no window leaves them
    // free-standing.
    std::unique_ptr<QWindow> asker;
    if (Live() && desktop::IsWindow(owner)) asker.reset(QWindow::fromWinId(WId(owner)));
    std::optional<PasswordChange> c;
    if (s.changePrompt)
        c = s.changePrompt();
    else if (Live())
        c = LiveChangeDialog(hasOld, asker.get());
    if (!c) return false;
    if (hasOld && !CheckPassword(c->oldPassword)) {
        Message("古いパスワードが違います。", kExclamation, asker.get());
        return false;
    }
    if (c->newPassword != c->confirm) {
        Message("新しいパスワードと確認のパスワードが一致しません。", kExclamation, asker.get());
        return false;
    }
    if (!SetPassword(c->newPassword)) {
        Message("パスワードを変更できませんでした。", kExclamation, asker.get());
        return false;
    }
    Message(c->newPassword.empty() ? "パスワードを解除しました。" : "パスワードを変更しました。", kInformation,
            asker.get());
    return true;
}

void SetPasswordPrompt(std::function<std::optional<std::string>()> prompt) { S().passwordPrompt = std::move(prompt); }
void SetChangePrompt(std::function<std::optional<PasswordChange>()> prompt) { S().changePrompt = std::move(prompt); }
const std::vector<std::string>& PasswordMessages() { return S().messages; }
const std::vector<int>& PasswordMessageStyles() { return S().messageStyles; }

void ResetForTests() {
    auto& s = S();
    RestoreAll();
    delete s.watch;
    if (s.guard) RemoveEndGuard(s.guard);
    const bool atexitDone = s.atexitDone;
    s = State{};
    s.atexitDone = atexitDone;
}

}  // namespace platform::saver
