// X11 specifics of the live backend, through xcb on Qt's own connection.

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/forms/internal.h"

namespace platform::detail::x11 {

namespace {

// Gives Qt's own xcb connection only when the live backend runs under Qt's xcb platform plugin.
// Every entry point below calls it first and does nothing, or returns false or nullopt, when it
// gives null. Under another platform plugin the whole file is therefore inert.
xcb_connection_t* Connection() {
    if (RT().backend != Backend::Live || !qGuiApp) return nullptr;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// Only the first screen in the connection setup is used; its root window is the target of EWMH
// requests and coordinate translation.
xcb_window_t Root(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Each call is a server round trip with no caching. With only_if_exists 0 the server creates an
// atom it does not know yet. A failed reply gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

// Whether the window manager says it answers this EWMH request (_NET_SUPPORTED).
bool WindowManagerOffers(xcb_connection_t* c, xcb_atom_t atom) {
    bool offered = false;
    // The length is counted in 32-bit items, so at most 4096 atoms of _NET_SUPPORTED are looked
    // at. An atom past them counts as not offered.
    auto cookie = xcb_get_property(c, 0, Root(c), Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        // A missing property, or one of another type or format, leaves `offered` false.
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The value length is in bytes, so a 12-byte list holds 3 atoms.
            const int n = xcb_get_property_value_length(reply) / 4;
            offered = std::find(atoms, atoms + n, atom) != atoms + n;
        }
        std::free(reply);
    }
    return offered;
}

}  // namespace

bool Available() { return Connection() != nullptr; }

void Flush() {
    if (auto* c = Connection()) xcb_flush(c);
}

// Does nothing unless `skipTaskbar` is set. winId() gives the native window, which the property is
// written to.
void PrepareState(QWidget* w, bool skipTaskbar) {
    auto* c = Connection();
    if (!c || !skipTaskbar) return;
    xcb_window_t win = xcb_window_t(w->winId());
    xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    xcb_atom_t skip = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    xcb_atom_t pager = Atom(c, "_NET_WM_STATE_SKIP_PAGER");
    // The window manager drops _NET_WM_STATE when a window is withdrawn; Qt merges what it
    // finds there with its own states when it maps the window.
    auto cookie = xcb_get_property(c, 0, win, state, XCB_ATOM_ATOM, 0, 1024);
    // A failed read leaves `atoms` empty, so only the two skip states are written.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            auto* data = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    // Only missing atoms are appended, so nothing is listed twice. For example, {SKIP_TASKBAR}
    // becomes {SKIP_TASKBAR, SKIP_PAGER}.
    for (xcb_atom_t a : {skip, pager})
        if (std::find(atoms.begin(), atoms.end(), a) == atoms.end()) atoms.push_back(a);
    // Replaces the whole property with the merged list; the count is in 32-bit items.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, state, XCB_ATOM_ATOM, 32, std::uint32_t(atoms.size()),
                        atoms.data());
}

void SetFixedFrameHints(QWidget* w) {
    auto* c = Connection();
    if (!c) return;
    // The Motif hints: flags, functions, decorations, input mode, status.
    enum : std::uint32_t { kFunctions = 1, kDecorations = 2 };
    enum : std::uint32_t { kFuncMove = 4, kFuncClose = 32 };
    enum : std::uint32_t { kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16 };
    // Worked values: flags 1|2 = 3, functions 4|32 = 36, decorations 2|8|16 = 26. The window
    // manager is asked for move and close only, with border, title and menu.
    const std::uint32_t hints[5] = {kFunctions | kDecorations, kFuncMove | kFuncClose,
                                    kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    const xcb_atom_t motif = Atom(c, "_MOTIF_WM_HINTS");
    // The property's type is the _MOTIF_WM_HINTS atom itself, holding five 32-bit items.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(w->winId()), motif, motif, 32, 5, hints);
}

std::optional<Extents> FrameExtents(QWidget* w, bool ask) {
    auto* c = Connection();
    if (!c) return std::nullopt;
    const xcb_window_t win = xcb_window_t(w->winId());
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    // Takes the property only when it holds exactly four 32-bit CARDINALs (16 bytes). They are
    // copied in property order, which EWMH defines as left, right, top, bottom.
    auto read = [&]() -> std::optional<Extents> {
        auto cookie = xcb_get_property(c, 0, win, extents, XCB_ATOM_CARDINAL, 0, 4);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        if (!reply) return std::nullopt;
        std::optional<Extents> e;
        if (reply->format == 32 && reply->type == XCB_ATOM_CARDINAL && xcb_get_property_value_length(reply) == 16) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            e = Extents{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
        }
        std::free(reply);
        return e;
    };
    // If the window manager already set the extents, no request is sent.
    if (auto e = read()) return e;
    if (!ask) return std::nullopt;
    // Only a window manager that says it answers is asked (EWMH _NET_REQUEST_FRAME_EXTENTS).
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (!WindowManagerOffers(c, request)) return std::nullopt;
    // Zero-initialised, so every data32 word stays 0; this request carries no arguments.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = win;
    event.type = request;
    // Sent to the root with the substructure masks, which is how EWMH client messages reach the
    // window manager.
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    // The answer is a property on our window; wait for it a little (the window manager answers
    // within a few milliseconds).
    for (int i = 0; i < 100; ++i) {
        // At most 100 tries with 2 ms sleeps, so the calling thread blocks for at least about 200
        // ms before giving up. Each try also adds a round trip.
        if (auto e = read()) return e;
        usleep(2000);
    }
    return std::nullopt;
}

namespace {

// Property changes of our windows pass through Qt's event queue; this filter picks out the
// frame's and lets Qt handle every event as before.
class FrameWatcher : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // Without a callback nothing is examined.
        if (type != "xcb_generic_event_t" || !message || !changed) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The 0x7f mask clears the bit that marks events sent with SendEvent, so synthetic
        // notifies are matched too.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // A deleted property is ignored; only a new value of the watched atom reports the window
        // id.
        if (notify->atom == atom && notify->state == XCB_PROPERTY_NEW_VALUE) changed(notify->window);
        return false;
    }
    xcb_atom_t atom = XCB_ATOM_NONE;
    // Receives the xcb window id widened to uintptr_t.
    std::function<void(std::uintptr_t)> changed;
    QPointer<QCoreApplication> app;  // the application it is installed in
};

}  // namespace

// The static watcher is installed once per QCoreApplication. QPointer turns null when that
// application is destroyed, so a later application installs it again. A repeat call for the same
// application returns early and keeps the first callback; the new one is dropped.
void WatchFrameExtents(std::function<void(std::uintptr_t window)> changed) {
    static FrameWatcher watcher;
    auto* c = Connection();
    QCoreApplication* app = QCoreApplication::instance();
    if (!c || !app || watcher.app == app) return;
    watcher.atom = Atom(c, "_NET_FRAME_EXTENTS");
    watcher.changed = std::move(changed);
    watcher.app = app;
    app->installNativeEventFilter(&watcher);
}

std::optional<QPoint> ClientPosition(QWidget* w) {
    auto* c = Connection();
    // internalWinId() is 0 until a native window exists, so this query never creates one.
    if (!c || !w || !w->isWindow() || !w->internalWinId()) return std::nullopt;
    const xcb_window_t win = xcb_window_t(w->internalWinId());
    xcb_translate_coordinates_reply_t* place =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, win, Root(c), 0, 0), nullptr);
    std::optional<QPoint> real;
    if (place) {
        real = QPoint(place->dst_x, place->dst_y);
        // When the server's position differs from Qt's geometry, a synthetic ConfigureNotify is
        // sent to the window itself with StructureNotify. Qt then receives the real position on
        // its own connection.
        if (*real != w->geometry().topLeft()) {
            // Only the place is set right: the size stays the one Qt has (a resize of its own
            // may still be on its way).
            const QSize size = w->geometry().size();
            xcb_configure_notify_event_t event{};
            event.response_type = XCB_CONFIGURE_NOTIFY;
            event.event = win;
            event.window = win;
            event.above_sibling = XCB_WINDOW_NONE;
            event.x = std::int16_t(real->x());
            event.y = std::int16_t(real->y());
            // X windows cannot be 0 wide or high, so each size is raised to at least 1.
            event.width = std::uint16_t(std::max(1, size.width()));
            event.height = std::uint16_t(std::max(1, size.height()));
            char wire[32] = {};  // every event goes out as 32 bytes
            static_assert(sizeof event <= sizeof wire);
            // xcb_send_event always sends 32 bytes from its pointer, so the smaller struct is
            // copied into a zeroed 32-byte buffer.
            std::memcpy(wire, &event, sizeof event);
            xcb_send_event(c, 0, win, XCB_EVENT_MASK_STRUCTURE_NOTIFY, wire);
            xcb_flush(c);
        }
    }
    // `place` may be null here; `real` then stays empty.
    std::free(place);
    return real;
}

// Reports the pointer in root coordinates and whether button 1 is held. On failure it returns
// false and leaves the outputs untouched.
bool QueryPointer(int& x, int& y, bool& leftDown) {
    auto* c = Connection();
    if (!c) return false;
    auto cookie = xcb_query_pointer(c, Root(c));
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, cookie, nullptr);
    if (!reply) return false;
    x = reply->root_x;
    y = reply->root_y;
    leftDown = (reply->mask & XCB_BUTTON_MASK_1) != 0;
    std::free(reply);
    return true;
}

namespace {

// The EWMH directions of _NET_WM_MOVERESIZE that we use.
enum : std::uint32_t { kMoveResizeMove = 8, kMoveResizeCancel = 11 };

void SendMoveResize(xcb_connection_t* c, xcb_window_t win, xcb_atom_t atom, int rootX, int rootY,
                    std::uint32_t direction, std::uint32_t button) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = win;
    event.type = atom;
    // EWMH order of the five words: root x, root y, direction, button, source.
    event.data.data32[0] = std::uint32_t(rootX);
    event.data.data32[1] = std::uint32_t(rootY);
    event.data.data32[2] = direction;
    event.data.data32[3] = button;
    event.data.data32[4] = 1;  // source: a normal application
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

}  // namespace

// False when the window manager does not list _NET_WM_MOVERESIZE, so the caller can move the
// window some other way.
bool RequestWindowManagerMove(QWidget* w, int rootX, int rootY) {
    auto* c = Connection();
    if (!c || !w) return false;
    const xcb_atom_t atom = Atom(c, "_NET_WM_MOVERESIZE");
    if (atom == XCB_ATOM_NONE || !WindowManagerOffers(c, atom)) return false;
    // EWMH requires the client to release its pointer grab first, so the window manager can take
    // the pointer for the move.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    SendMoveResize(c, xcb_window_t(w->winId()), atom, rootX, rootY, kMoveResizeMove, XCB_BUTTON_INDEX_1);
    return true;
}

void CancelWindowManagerMove(std::uintptr_t window) {
    auto* c = Connection();
    if (!c || !window) return;
    const xcb_atom_t atom = Atom(c, "_NET_WM_MOVERESIZE");
    // Sent without checking _NET_SUPPORTED; coordinates and button are 0 for a cancel.
    if (atom != XCB_ATOM_NONE) SendMoveResize(c, xcb_window_t(window), atom, 0, 0, kMoveResizeCancel, 0);
}

bool GrabKeyboard(QWidget* w) {
    auto* c = Connection();
    if (!c || !w) return false;
    // owner_events 1 keeps events for this client's own windows reported normally. The grab fails
    // when another client holds one, and the status then makes this return false.
    auto cookie = xcb_grab_keyboard(c, 1, xcb_window_t(w->winId()), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC);
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(c, cookie, nullptr);
    const bool ok = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return ok;
}

bool GrabPointer(QWidget* w) {
    auto* c = Connection();
    if (!c || !w) return false;
    const std::uint16_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                 XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                 XCB_EVENT_MASK_LEAVE_WINDOW;
    // No confine window and no cursor change; only the listed button, motion and crossing events
    // are reported.
    auto cookie = xcb_grab_pointer(c, 1, xcb_window_t(w->winId()), events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                   XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(c, cookie, nullptr);
    const bool ok = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return ok;
}

bool DisplayAnswers(const char* display) {
    // Opens a separate, short-lived connection just to test the display; a null name uses DISPLAY.
    // xcb_connect gives an errored connection rather than null on failure, so the disconnect runs
    // either way.
    xcb_connection_t* c = xcb_connect(display, nullptr);
    const bool answers = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return answers;
}

void SetInputFocus(QWidget* w) {
    auto* c = Connection();
    if (!c || !w) return;
    // Focus reverts to the parent if the window becomes unviewable. The flush sends the request at
    // once.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(w->winId()), XCB_CURRENT_TIME);
    xcb_flush(c);
}

}  // namespace platform::detail::x11
