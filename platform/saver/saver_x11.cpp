// The saver window's X11 side, through xcb.

#include "platform/saver/saver_x11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/forms/internal.h"

namespace platform::saver::x11 {
namespace {

// Owns an xcb reply, which xcb allocates with malloc, and frees it with std::free when it leaves
// scope. Every query below wraps its reply this way, so its early returns leak nothing.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Gives nullptr unless Qt runs on its xcb platform with an application in place, and that null
// turns every public function here into a no-op.
xcb_connection_t* Connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// Everything here works on the first screen in the connection's setup.
xcb_screen_t* Screen(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data; }
xcb_window_t Root(xcb_connection_t* c) { return Screen(c)->root; }

// Interns the atom with only_if_exists 0, so a missing name is created. It waits for the reply,
// which costs a round trip per call, and a failed request gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// winId makes Qt create the native window if it has none yet. A null widget gives window 0.
xcb_window_t Id(QWidget* w) { return w ? xcb_window_t(w->winId()) : 0; }

// The mark that every saver window of the suite carries.
constexpr const char* kSaverMark = "_POMURIKA_SAVER";
// The EWMH desktop value for a window shown on every desktop.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

// A client message to the root window about `w`, as EWMH asks of a client.
void SendToRoot(xcb_connection_t* c, xcb_window_t w, const char* type, std::uint32_t d0, std::uint32_t d1 = 0,
                std::uint32_t d2 = 0, std::uint32_t d3 = 0) {
    // Zeroed, so every field and data word not set below goes out as 0.
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = Atom(c, type);
    e.data.data32[0] = d0;
    e.data.data32[1] = d1;
    e.data.data32[2] = d2;
    e.data.data32[3] = d3;
    // xcb_send_event takes a fixed 32-byte event, so the message is copied into a zeroed buffer of
    // that size.
    char wire[32] = {};
    std::memcpy(wire, &e, sizeof e);
    // Sent to the root with the substructure-redirect and substructure-notify masks, where EWMH
    // has the window manager receive such requests.
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, wire);
}

// The child of the root window that holds `w` (the window manager's frame, or `w` itself).
xcb_window_t TopLevelOf(xcb_connection_t* c, xcb_window_t w) {
    const xcb_window_t root = Root(c);
    // Walks up the parents until one is the root. For example, a client inside a frame goes
    // client, then frame, and the frame is returned. The cap of 16 levels ends a walk on a deep
    // tree, giving 0, as a failed query does.
    for (int depth = 0; w && depth < 16; ++depth) {
        Reply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
        if (!t) return 0;
        // A parent of 0 means `w` has no parent, so `w` itself is returned.
        if (t->parent == root || t->parent == 0) return w;
        w = t->parent;
    }
    return 0;
}

// Whether `w` or a window inside it (a frame holds its client a level or two down) is a saver.
bool HoldsASaver(xcb_connection_t* c, xcb_window_t w, xcb_atom_t mark, int depth = 0) {
    // Reads at most one 32-bit CARDINAL value of the mark, and any value at all counts as a saver.
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, mark, XCB_ATOM_CARDINAL, 0, 1), nullptr), &std::free);
    if (p && p->value_len > 0) return true;
    // Searches at most three levels below the first window, which covers a frame holding its
    // client one or two levels down.
    if (depth >= 3) return false;
    Reply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
    if (!t) return false;
    const xcb_window_t* kids = xcb_query_tree_children(t.get());
    for (int i = 0; i < xcb_query_tree_children_length(t.get()); ++i)
        if (HoldsASaver(c, kids[i], mark, depth + 1)) return true;
    return false;
}

// Grabs on the root with owner_events 1, asynchronous modes and the current time. It returns true
// only on status SUCCESS, so a failed request or a grab held by another client gives false.
bool Grab(bool keyboard) {
    auto* c = Connection();
    if (!c) return false;
    const xcb_window_t root = Root(c);
    if (keyboard) {
        Reply<xcb_grab_keyboard_reply_t> r(
            xcb_grab_keyboard_reply(
                c, xcb_grab_keyboard(c, 1, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr),
            &std::free);
        return r && r->status == XCB_GRAB_STATUS_SUCCESS;
    }
    // The pointer events reported during the grab. No confine window and no cursor are given.
    const std::uint16_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                 XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                 XCB_EVENT_MASK_LEAVE_WINDOW;
    Reply<xcb_grab_pointer_reply_t> r(
        xcb_grab_pointer_reply(c,
                               xcb_grab_pointer(c, 1, root, events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr),
        &std::free);
    return r && r->status == XCB_GRAB_STATUS_SUCCESS;
}

// Picks the saver window's events out of Qt's queue; every event goes on to Qt as before (a key
// that came to the root window goes on as a key of the saver window).
class Watcher : public QAbstractNativeEventFilter {
public:
    // Handles only xcb events, and only while a saver widget exists. Returning false lets Qt go on
    // handling the event as usual.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !message || !saver) return false;
        // internalWinId creates nothing. It is 0 while the widget has no native window, and such
        // events are passed on untouched.
        const xcb_window_t window = xcb_window_t(saver->internalWinId());  // Qt may make it anew
        if (!window) return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The high bit marks events sent with SendEvent, and masking it lets those match too.
        switch (event->response_type & 0x7f) {
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE: {
                // Reported to the grab window: the focus lies on a window of another client.
                auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
                // The event is rewritten in place so that Qt delivers it to the saver window. The
                // child is cleared so that it names no other client's window, and the event
                // position takes the root position.
                if (key->event == root) {
                    key->event = window;
                    key->child = XCB_WINDOW_NONE;
                    key->event_x = key->root_x;
                    key->event_y = key->root_y;
                }
                break;
            }
            case XCB_UNMAP_NOTIFY: {
                auto* unmap = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
                // Only the saver window's own unmapping runs `hidden`, for example when another
                // program withdrew it.
                if (unmap->window == window && hooks.hidden) hooks.hidden();
                break;
            }
            case XCB_FOCUS_IN: {
                auto* focus = reinterpret_cast<xcb_focus_in_event_t*>(event);
                // Focus coming back to the saver with mode Ungrab means some grab just ended, so
                // the saver can try its own grabs again.
                if (focus->event == window && focus->mode == XCB_NOTIFY_MODE_UNGRAB && hooks.grabsFree)
                    hooks.grabsFree();
                break;
            }
            case XCB_ENTER_NOTIFY: {
                auto* enter = reinterpret_cast<xcb_enter_notify_event_t*>(event);
                if (enter->event != window) break;
                // An Ungrab entry both frees the grabs and counts as an entry. A Grab entry comes
                // from a grab starting rather than from the pointer moving, so it is not reported.
                if (enter->mode == XCB_NOTIFY_MODE_UNGRAB && hooks.grabsFree) hooks.grabsFree();
                if (enter->mode != XCB_NOTIFY_MODE_GRAB && hooks.entered) hooks.entered(enter->root_x, enter->root_y);
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                // A close request: the saver answers it itself, whatever Qt would make of it.
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                // Only a 32-bit WM_PROTOCOLS message to the saver window whose first word is
                // WM_DELETE_WINDOW qualifies, and only while a hook exists. Returning true
                // consumes it, so Qt never closes the window on its own.
                if (message->window != window || message->format != 32 || message->type != protocols ||
                    message->data.data32[0] != deleteWindow || !hooks.closeRequested)
                    break;
                hooks.closeRequested();
                return true;
            }
            default:
                break;
        }
        return false;
    }
    // Matched against key events, and the atoms are compared with client messages. Watch fills all
    // three.
    xcb_window_t root = 0;
    xcb_atom_t protocols = XCB_ATOM_NONE, deleteWindow = XCB_ATOM_NONE;
    // The QPointer becomes null when the widget is destroyed, and the filter then passes every
    // event.
    QPointer<QWidget> saver;
    WatchHooks hooks;
    QPointer<QCoreApplication> app;
};

}  // namespace

bool Available() { return Connection() != nullptr; }
bool GrabKeyboardOnRoot() { return Grab(true); }
bool GrabPointerOnRoot() { return Grab(false); }

// Writes the marks straight onto the native window, replacing any earlier value of each property:
// the suite's mark as CARDINAL 1, `_NET_WM_DESKTOP` set to all desktops, and a `_NET_WM_STATE`
// list of sticky, above and full-screen. The flush sends them before the window is first mapped.
void PrepareSaverWindow(QWidget* w) {
    auto* c = Connection();
    if (!c || !w) return;
    const xcb_window_t id = Id(w);
    const std::uint32_t one = 1;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, kSaverMark), XCB_ATOM_CARDINAL, 32, 1, &one);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &kAllDesktops);
    const xcb_atom_t states[] = {Atom(c, "_NET_WM_STATE_STICKY"), Atom(c, "_NET_WM_STATE_ABOVE"),
                                 Atom(c, "_NET_WM_STATE_FULLSCREEN")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 3, states);
    xcb_flush(c);
}

// Viewable means the window is mapped and every ancestor is mapped too.
bool Viewable(QWidget* w) {
    auto* c = Connection();
    if (!c || !w) return false;
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, Id(w)), nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

void ShowAgain(QWidget* w) {
    auto* c = Connection();
    if (!c || !w) return;
    const xcb_window_t id = Id(w);
    PrepareSaverWindow(w);  // a window manager drops these when the window is withdrawn
    xcb_map_window(c, id);
    // These are EWMH client-message words: action 0 removes a state, 1 adds one, and source
    // indication 2 marks the request as coming from a pager.
    constexpr std::uint32_t kRemove = 0, kAdd = 1, kPager = 2;
    SendToRoot(c, id, "_NET_WM_DESKTOP", kAllDesktops, kPager);
    SendToRoot(c, id, "_NET_WM_STATE", kRemove, Atom(c, "_NET_WM_STATE_HIDDEN"), 0, kPager);
    SendToRoot(c, id, "_NET_WM_STATE", kAdd, Atom(c, "_NET_WM_STATE_STICKY"), Atom(c, "_NET_WM_STATE_ABOVE"), kPager);
    SendToRoot(c, id, "_NET_WM_STATE", kAdd, Atom(c, "_NET_WM_STATE_FULLSCREEN"), 0, kPager);
    // Raising comes last, after the desktop and states were requested.
    Raise(w);
}

void Raise(QWidget* w) {
    auto* c = Connection();
    if (!c || !w) return;
    const xcb_window_t id = Id(w);
    constexpr std::uint32_t kPager = 2;
    // Asks the window manager to activate the window, with pager as the source and the current
    // time.
    SendToRoot(c, id, "_NET_ACTIVE_WINDOW", kPager, XCB_CURRENT_TIME, 0);
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // It also restacks the window directly, above its siblings.
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
}

bool CoveredByAnother(QWidget* w) {
    auto* c = Connection();
    if (!c || !w) return false;
    // The frame is used because the stacking order compared below is that of the root's children.
    const xcb_window_t top = TopLevelOf(c, Id(w));
    if (!top) return false;
    Reply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(c, xcb_query_tree(c, Root(c)), nullptr), &std::free);
    if (!t) return false;
    const xcb_window_t* kids = xcb_query_tree_children(t.get());
    const int n = xcb_query_tree_children_length(t.get());
    int i = 0;
    while (i < n && kids[i] != top) ++i;
    const xcb_atom_t mark = Atom(c, kSaverMark);
    const QRect screen(0, 0, Screen(c)->width_in_pixels, Screen(c)->height_in_pixels);
    for (++i; i < n; ++i) {  // bottom to top: the windows above ours
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr), &std::free);
        // Unmapped and input-only windows are skipped because they show nothing.
        if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class == XCB_WINDOW_CLASS_INPUT_ONLY) continue;
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, kids[i]), nullptr),
                                          &std::free);
        // A window wholly off the screen is skipped. Any overlap counts, even a 1x1 window in a
        // corner.
        if (!g || !screen.intersects(QRect(g->x, g->y, g->width, g->height))) continue;
        // The first visible window above that holds no saver answers true. Another saver's window
        // above does not count.
        if (!HoldsASaver(c, kids[i], mark)) return true;
    }
    return false;
}

void NameWindow(QWidget* w, const QString& title) {
    auto* c = Connection();
    if (!c || !w) return;
    // The title is stored as UTF8_STRING with format 8 and its length in bytes.
    const QByteArray utf8 = title.toUtf8();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, Id(w), Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 8,
                        std::uint32_t(utf8.size()), utf8.constData());
    xcb_flush(c);
}

void Watch(QWidget* w, WatchHooks hooks) {
    // One watcher serves the whole program. Each call points it at the new widget and replaces the
    // previous hooks.
    static Watcher watcher;
    auto* c = Connection();
    QCoreApplication* app = QCoreApplication::instance();
    if (!c || !app || !w) return;
    watcher.root = Root(c);
    watcher.protocols = Atom(c, "WM_PROTOCOLS");
    watcher.deleteWindow = Atom(c, "WM_DELETE_WINDOW");
    watcher.saver = w;
    watcher.hooks = std::move(hooks);
    // The filter is installed once per application instance, and a new QCoreApplication gets it
    // installed again.
    if (watcher.app != app) {
        watcher.app = app;
        app->installNativeEventFilter(&watcher);
    }
}

}  // namespace platform::saver::x11
