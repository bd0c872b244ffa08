#include "platform/forms/tool_window.h"

#include <QEvent>
#include <QInputEvent>
#include <QPointer>
#include <QTimer>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/forms/internal.h"

namespace platform {

namespace {
constexpr const char* kToolProperty = "suiteToolWindow";
constexpr const char* kFocusKeeperProperty = "suiteFocusHintKeeper";

xcb_connection_t* Connection() {
    if (IsHeadless() || !qGuiApp) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

// Qt offers WM_TAKE_FOCUS in the window's protocols, which lets a window manager hand the focus
// to the window (ICCCM's globally active input) even though its input hint says no. Without it
// the window is one that takes no input of its own: the window manager passes it over when it
// looks for a window to focus, for one when the window in front closes.
void DropTakeFocus(QWidget* w) {
    xcb_connection_t* c = Connection();
    if (!c || !w->testAttribute(Qt::WA_WState_Created)) return;
    const xcb_window_t win = xcb_window_t(w->winId());
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS"), takeFocus = Atom(c, "WM_TAKE_FOCUS");
    auto cookie = xcb_get_property(c, 0, win, protocols, XCB_ATOM_ATOM, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) return;
    std::vector<xcb_atom_t> atoms;
    if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    const auto end = std::remove(atoms.begin(), atoms.end(), takeFocus);
    if (end == atoms.end()) return;
    atoms.erase(end, atoms.end());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, protocols, XCB_ATOM_ATOM, 32, std::uint32_t(atoms.size()),
                        atoms.data());
    xcb_flush(c);
}

// The ICCCM input hint (WM_HINTS: flags, input, ...): whether the window manager may give the
// window the focus.
void SetInputHint(QWidget* w, bool input) {
    xcb_connection_t* c = Connection();
    if (!c || !w->testAttribute(Qt::WA_WState_Created)) return;
    const xcb_window_t win = xcb_window_t(w->winId());
    auto cookie = xcb_get_property(c, 0, win, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    std::uint32_t hints[9] = {};
    if (reply) {
        if (reply->format == 32 && reply->type == XCB_ATOM_WM_HINTS) {
            const int n = std::min(9, xcb_get_property_value_length(reply) / 4);
            std::memcpy(hints, xcb_get_property_value(reply), std::size_t(n) * 4);
        }
        std::free(reply);
    }
    constexpr std::uint32_t kInputHint = 1;
    hints[0] |= kInputHint;
    hints[1] = input ? 1 : 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_flush(c);
}

// Asks the window manager to activate the window, as a program does for a click on it.
void RequestActivation(QWidget* w, std::uint32_t time) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(w->winId());
    ev.type = Atom(c, "_NET_ACTIVE_WINDOW");
    ev.data.data32[0] = 1;  // from a program, for a user's action at `time`
    ev.data.data32[1] = time;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

// Keeps the protocols without WM_TAKE_FOCUS whenever Qt makes the window (anew) and before it
// is mapped. A press on the window still activates it: the input hint says yes from the press
// until the window has the focus (or a second has passed), so that the window manager grants
// the activation the press asks for, and no longer.
class FocusHintKeeper : public QObject {
public:
    explicit FocusHintKeeper(QWidget* widget) : QObject(widget), widget_(widget) {
        reset_.setSingleShot(true);
        reset_.setInterval(1000);
        QObject::connect(&reset_, &QTimer::timeout, this, [this] { Close(); });
    }
    void Watch() {
        QWindow* h = widget_->windowHandle();
        if (h && h != window_) {
            if (window_) window_->removeEventFilter(this);
            window_ = h;
            window_->installEventFilter(this);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WinIdChange:
            if (watched == widget_) {
                DropTakeFocus(widget_);
                Watch();
            }
            break;
        case QEvent::MouseButtonPress:
            if (watched == window_ && widget_->isVisible()) {
                SetInputHint(widget_, true);
                open_ = true;
                RequestActivation(widget_, std::uint32_t(static_cast<QInputEvent*>(event)->timestamp()));
                reset_.start();
            }
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (watched == window_) Close();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Close() {
        reset_.stop();
        if (!open_) return;
        open_ = false;
        SetInputHint(widget_, false);
    }

    QWidget* widget_;
    QPointer<QWindow> window_;
    QTimer reset_;
    bool open_ = false;
};

}  // namespace

void SetToolWindow(Form& form) {
    if (!form.IsLoaded()) form.Load();
    QWidget* w = form.Widget();
    if (!w) return;
    // Qt marks the window with a user time of 0 whenever it maps it: the window manager leaves
    // the focus where it is. The window keeps the ordinary window type, so that the window
    // manager neither places it nor ties it to another window when it is shown again; it stays
    // out of the taskbar and the pager through the form's own state.
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->setProperty(kToolProperty, true);
    // The window takes no focus of the window manager's choosing (ICCCM input hint false, no
    // WM_TAKE_FOCUS). The QWindow's flags change the hints of a mapped window in place; a
    // QWidget's own flags would re-create it.
    const Qt::WindowFlags flags = w->windowFlags() | Qt::WindowDoesNotAcceptFocus;
    w->overrideWindowFlags(flags);
    if (QWindow* h = w->windowHandle()) h->setFlags(flags);
    if (!w->property(kFocusKeeperProperty).toBool()) {
        w->setProperty(kFocusKeeperProperty, true);
        auto* keeper = new FocusHintKeeper(w);
        w->installEventFilter(keeper);
        keeper->Watch();
    }
    DropTakeFocus(w);
}

bool IsToolWindow(const Form& form) {
    QWidget* w = form.Widget();
    return w && w->testAttribute(Qt::WA_ShowWithoutActivating) && w->property(kToolProperty).toBool() &&
           !form.ShowInTaskbar();
}

void PlaceWindow(Form& form, int left, int top, int width, int height) {
    form.Move(left, top, width, height);
    QWidget* w = form.Widget();
    if (!w || IsHeadless() || !w->isVisible() || !qGuiApp) return;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = native ? native->connection() : nullptr;
    if (!c) return;
    const std::uint32_t values[] = {std::uint32_t(left), std::uint32_t(top)};
    xcb_configure_window(c, xcb_window_t(w->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
}

}  // namespace platform
