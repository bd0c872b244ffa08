// X11 specifics of the live backend, through xcb on Qt's own connection.

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

#include "platform/forms/internal.h"

namespace platform::detail::x11 {

namespace {

xcb_connection_t* Connection() {
    if (RT().backend != Backend::Live || !qGuiApp) return nullptr;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

}  // namespace

bool Available() { return Connection() != nullptr; }

void Flush() {
    if (auto* c = Connection()) xcb_flush(c);
}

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
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            auto* data = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    for (xcb_atom_t a : {skip, pager})
        if (std::find(atoms.begin(), atoms.end(), a) == atoms.end()) atoms.push_back(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, state, XCB_ATOM_ATOM, 32, std::uint32_t(atoms.size()),
                        atoms.data());
}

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

}  // namespace platform::detail::x11
