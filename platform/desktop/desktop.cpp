// Other windows and the pointer: X11 through a private xcb connection (live), a table of fake
// windows (headless).

#include "platform/desktop/desktop.h"

#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/desktop/internal.h"
#include "platform/forms/application.h"

namespace platform::desktop {
namespace detail {

// One fake desktop per process, built on first use and shared by every headless call here and in
// the foreground queries; fake::Reset replaces it whole.
FakeDesktop& Fake() {
    static FakeDesktop d;
    return d;
}

// Interns the name, creating the atom if the server lacks it; 0 when the reply fails.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto ck = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(c, ck, nullptr), &std::free);
    return r ? r->atom : 0;
}
// tried is set before connecting, so a missing display or failed connect is never retried, and the
// four atoms are interned once, right after the connect; later calls give nullptr once the
// connection has an error.
Xcb* X() {
    static Xcb x;
    if (!x.tried) {
        x.tried = true;
        if (!std::getenv("DISPLAY")) return nullptr;
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (!c || xcb_connection_has_error(c)) {
            if (c) xcb_disconnect(c);
            return nullptr;
        }
        x.c = c;
        x.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        x.netWmName = Atom(c, "_NET_WM_NAME");
        x.utf8 = Atom(c, "UTF8_STRING");
        x.netActive = Atom(c, "_NET_ACTIVE_WINDOW");
        x.netClientList = Atom(c, "_NET_CLIENT_LIST");
    }
    return x.c && !xcb_connection_has_error(x.c) ? &x : nullptr;
}

std::string Property(Xcb& x, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
    // The length is in 32-bit units, so up to 4096 bytes are read; only 8-bit data is taken, and
    // anything else gives an empty string.
    auto ck = xcb_get_property(x.c, 0, w, prop, type, 0, 1024);
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(x.c, ck, nullptr), &std::free);
    if (!r || r->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       std::size_t(xcb_get_property_value_length(r.get())));
}

std::vector<std::uint32_t> Property32(Xcb& x, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
    auto ck = xcb_get_property(x.c, 0, w, prop, type, 0, 4096);
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(x.c, ck, nullptr), &std::free);
    if (!r || r->format != 32) return {};
    auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    // The value length is in bytes, so dividing by 4 gives the count of 32-bit items.
    return std::vector<std::uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

std::string Title(Xcb& x, xcb_window_t w) {
    // _NET_WM_NAME in UTF-8 comes first; an empty result falls back to the older WM_NAME.
    std::string t = Property(x, w, x.netWmName, x.utf8);
    if (t.empty()) t = Property(x, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    return t;
}

std::vector<xcb_window_t> Children(Xcb& x, xcb_window_t w) {
    Reply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(x.c, xcb_query_tree(x.c, w), nullptr), &std::free);
    if (!r) return {};
    auto* kids = xcb_query_tree_children(r.get());
    return std::vector<xcb_window_t>(kids, kids + xcb_query_tree_children_length(r.get()));
}

}  // namespace detail

namespace {

using namespace detail;

// Example: WM_CLASS "xterm\0XTerm\0" gives instance "xterm" and class "XTerm" once the trailing
// NUL is dropped; a value with no NUL is taken as the instance alone.
bool ClassMatches(Xcb& x, xcb_window_t w, std::string_view cls) {
    std::string v = Property(x, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    // "instance\0class\0"
    std::size_t zero = v.find('\0');
    std::string inst = v.substr(0, zero);
    std::string klass = zero == std::string::npos ? "" : v.substr(zero + 1);
    if (!klass.empty() && klass.back() == '\0') klass.pop_back();
    return inst == cls || klass == cls;
}

}  // namespace

bool IsWindow(WindowHandle window) {
    // X window ids fit in 32 bits, so a larger handle can never name one.
    if (window == 0 || window > 0xffffffffu) return false;
    if (IsHeadless()) return Fake().windows.count(window) != 0;
    Xcb* x = X();
    if (!x) return false;
    auto ck = xcb_get_window_attributes(x->c, xcb_window_t(window));
    Reply<xcb_get_window_attributes_reply_t> r(xcb_get_window_attributes_reply(x->c, ck, nullptr), &std::free);
    // The server answers the attributes query only for a window it knows.
    return r != nullptr;
}

std::optional<Rect> GetWindowRect(WindowHandle window) {
    if (window == 0 || window > 0xffffffffu) return std::nullopt;
    if (IsHeadless()) {
        auto it = Fake().windows.find(window);
        if (it == Fake().windows.end()) return std::nullopt;
        return it->second.rect;
    }
    Xcb* x = X();
    if (!x) return std::nullopt;
    auto w = xcb_window_t(window);
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(x->c, xcb_get_geometry(x->c, w), nullptr), &std::free);
    if (!g) return std::nullopt;
    Reply<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(x->c, xcb_translate_coordinates(x->c, w, x->root, 0, 0), nullptr),
        &std::free);
    if (!t) return std::nullopt;
    // Geometry gives the inside size, the translation gives its screen origin, and the border is
    // added on every side: origin (100, 50), size 200x100 and border 2 give {98, 48, 302, 152}.
    const int b = g->border_width;
    return Rect{t->dst_x - b, t->dst_y - b, t->dst_x + g->width + b, t->dst_y + g->height + b};
}

WindowHandle FindWindow(std::optional<std::string_view> windowClass, std::string_view title) {
    if (IsHeadless()) {
        // Only parentless fake windows count as top-level, so windows made by SetParent are never
        // found.
        for (auto& [h, w] : Fake().windows)
            if (w.parent == 0 && w.title == title && (!windowClass || w.cls == *windowClass)) return h;
        return 0;
    }
    Xcb* x = X();
    if (!x) return 0;
    // Top-level windows are the root's children, or (under a reparenting window manager) a
    // level or two below them inside the frames.
    std::function<WindowHandle(xcb_window_t, int)> walk = [&](xcb_window_t w, int depth) -> WindowHandle {
        // Each child is tested before its subtree, down to three levels below the root, and the
        // first match in this depth-first order wins.
        for (xcb_window_t k : Children(*x, w)) {
            if (Title(*x, k) == title && (!windowClass || ClassMatches(*x, k, *windowClass))) return k;
            if (depth < 2)
                if (WindowHandle found = walk(k, depth + 1)) return found;
        }
        return 0;
    };
    return walk(x->root, 0);
}

WindowHandle GetOwner(WindowHandle window) {
    if (IsHeadless()) {
        auto it = Fake().windows.find(window);
        return it == Fake().windows.end() ? 0 : it->second.owner;
    }
    Xcb* x = X();
    if (!x || !IsWindow(window)) return 0;
    // WM_TRANSIENT_FOR is read as one 32-bit window id; a reply shorter than 4 bytes means no
    // owner.
    auto ck = xcb_get_property(x->c, 0, xcb_window_t(window), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(x->c, ck, nullptr), &std::free);
    if (!r || xcb_get_property_value_length(r.get()) < 4) return 0;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
}

WindowHandle GetLastActivePopup(WindowHandle window) { return window; }

bool SetForegroundWindow(WindowHandle window) {
    if (!IsWindow(window)) return false;
    if (IsHeadless()) {
        Fake().foreground = window;
        return true;
    }
    // IsWindow has already returned true, which live needs a working connection, so x is not null
    // here.
    Xcb* x = X();
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(window);
    ev.type = x->netActive;
    ev.data.data32[0] = 2;  // from a pager-like source: the window manager obeys
    // Sent to the root with the substructure masks, as EWMH asks for messages meant for the window
    // manager; the flush sends it at once, since no reply follows.
    xcb_send_event(x->c, 0, x->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(x->c);
    return true;
}

WindowHandle SetParent(Control& control, WindowHandle parent) {
    if (!IsWindow(parent)) return 0;
    if (IsHeadless()) {
        auto& d = Fake();
        // A new fake child window stands for the embedded control: it gets a fresh id, the
        // control's name and rectangle, and that id is returned.
        WindowHandle id = d.next++;
        FakeWindow fw;
        fw.title = control.Name();
        fw.rect = Rect{control.Left(), control.Top(), control.Left() + control.Width(), control.Top() + control.Height()};
        fw.parent = parent;
        d.windows[id] = std::move(fw);
        return id;
    }
    QWidget* w = control.Widget();
    if (!w) return 0;
    QWindow* foreign = QWindow::fromWinId(WId(parent));
    if (!foreign) return 0;
    w->setParent(nullptr);
    // A frameless top-level widget gets a native window of its own, which winId() then creates so
    // that windowHandle() is not null.
    w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    w->setGeometry(control.Left(), control.Top(), control.Width(), control.Height());
    w->winId();
    w->windowHandle()->setParent(foreign);
    // Set again once the native window sits in the foreign parent, so the place is taken inside
    // it.
    w->setGeometry(control.Left(), control.Top(), control.Width(), control.Height());
    w->show();
    w->repaint();
    if (Xcb* x = X()) xcb_flush(x->c);
    return WindowHandle(w->winId());
}

Point GetCursorPos() {
    if (IsHeadless()) return Fake().cursor;
    Xcb* x = X();
    if (!x) return {};
    Reply<xcb_query_pointer_reply_t> r(xcb_query_pointer_reply(x->c, xcb_query_pointer(x->c, x->root), nullptr),
                                       &std::free);
    if (!r) return {};
    return Point{r->root_x, r->root_y};
}

namespace fake {
using detail::Fake;
using detail::FakeWindow;
using detail::FakeDesktop;
// Replacing the whole fake desktop also resets the id counter, foreground, pointer and work area
// to their defaults.
void Reset() { Fake() = FakeDesktop{}; }
WindowHandle AddWindow(std::string title, Rect rect, std::string windowClass, WindowHandle owner) {
    auto& d = Fake();
    // Ids come from one counter shared with SetParent's fake children, so no two fake windows
    // share an id until Reset.
    WindowHandle id = d.next++;
    FakeWindow w;
    w.title = std::move(title);
    w.cls = std::move(windowClass);
    w.rect = rect;
    w.owner = owner;
    d.windows[id] = std::move(w);
    return id;
}
void DestroyWindow(WindowHandle window) {
    auto& d = Fake();
    if (!d.windows.erase(window)) return;
    // Children are collected first because each recursive call erases from the table being
    // iterated.
    std::vector<WindowHandle> kids;
    for (auto& [h, w] : d.windows)
        if (w.parent == window) kids.push_back(h);
    for (auto k : kids) DestroyWindow(k);
}
void SetCursorPos(Point p) { Fake().cursor = p; }
WindowHandle ParentOf(WindowHandle child) {
    auto it = Fake().windows.find(child);
    return it == Fake().windows.end() ? 0 : it->second.parent;
}
WindowHandle Foreground() { return Fake().foreground; }
}  // namespace fake

}  // namespace platform::desktop
