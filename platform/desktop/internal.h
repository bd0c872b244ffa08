#pragma once
// Shared state of the desktop services: the headless table of fake windows and the private
// xcb connection of the live side.

#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"

namespace platform::desktop::detail {

// Edges of a window: the window manager's frame around it, or the screen edge a dock reserves.
struct Edges {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// ---- Headless state.
struct FakeWindow {
    std::string title, cls;
    Rect rect;  // the client area
    WindowHandle owner = 0, parent = 0;
    int type = 0;          // a fake::WindowType
    Edges frame;           // decorations around rect
    Edges strut;           // screen edges reserved (docks)
    bool vanishOnForegroundQuery = false;
};
struct FakeDesktop {
    std::map<WindowHandle, FakeWindow> windows;
    WindowHandle next = 0x2000001;
    Point cursor;
    WindowHandle foreground = 0;
    std::optional<Rect> workArea;  // nullopt: the whole screen
};
FakeDesktop& Fake();

// ---- Live state: one connection of our own, opened on first use.
struct Xcb {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t netWmName = 0, utf8 = 0, netActive = 0, netClientList = 0;
    bool tried = false;
};
Xcb* X();  // nullptr without a display
xcb_atom_t Atom(xcb_connection_t* c, const char* name);

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A property of 8-bit items (text), empty when absent.
std::string Property(Xcb& x, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type);
// A property of 32-bit items (atoms, windows, cardinals), empty when absent.
std::vector<std::uint32_t> Property32(Xcb& x, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type);
std::string Title(Xcb& x, xcb_window_t w);
std::vector<xcb_window_t> Children(Xcb& x, xcb_window_t w);

}  // namespace platform::desktop::detail
