// The foreground window, other programs' titles and frames, the desktop and the taskbar.

#include "platform/desktop/foreground.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/desktop/internal.h"
#include "platform/forms/application.h"
#include "platform/forms/internal.h"

namespace platform::desktop {

using namespace detail;

namespace {

// One of our own forms (headless ids are not in the fake table).
bool IsOwnForm(WindowHandle window) {
    // Headless, our forms are not in the fake table, so they are recognised by comparing each
    // loaded form's Hwnd.
    for (Form* f : platform::detail::RT().loadedForms)
        if (f->Hwnd() == window) return true;
    return false;
}

// The pointer stays valid only until the fake table changes.
const FakeWindow* FakeFind(WindowHandle window) {
    auto it = Fake().windows.find(window);
    return it == Fake().windows.end() ? nullptr : &it->second;
}

// Cuts UTF-8 text to at most `limit` bytes at a character boundary.
std::string CutUtf8(std::string text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // Example: "aé" (bytes 61 C3 A9) cut to 2: text[2] is the continuation byte A9, so n steps
    // back to 1 and the result is "a", never half a character.
    std::size_t n = limit;
    // Step back over continuation bytes to the start of the character that does not fit.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xc0) == 0x80) --n;
    text.resize(n);
    return text;
}

struct Atoms {
    xcb_atom_t frameExtents = 0, type = 0, typeDesktop = 0, typeDock = 0, strut = 0, strutPartial = 0;
    xcb_atom_t workArea = 0, currentDesktop = 0;
};
// Interned once, on the first call, through the connection that call passes.
const Atoms& A(Xcb& x) {
    static Atoms a;
    static bool done = false;
    if (!done) {
        done = true;
        a.frameExtents = Atom(x.c, "_NET_FRAME_EXTENTS");
        a.type = Atom(x.c, "_NET_WM_WINDOW_TYPE");
        a.typeDesktop = Atom(x.c, "_NET_WM_WINDOW_TYPE_DESKTOP");
        a.typeDock = Atom(x.c, "_NET_WM_WINDOW_TYPE_DOCK");
        a.strut = Atom(x.c, "_NET_WM_STRUT");
        a.strutPartial = Atom(x.c, "_NET_WM_STRUT_PARTIAL");
        a.workArea = Atom(x.c, "_NET_WORKAREA");
        a.currentDesktop = Atom(x.c, "_NET_CURRENT_DESKTOP");
    }
    return a;
}

// True when the window's _NET_WM_WINDOW_TYPE list holds the given type.
bool HasType(Xcb& x, xcb_window_t w, xcb_atom_t type) {
    auto types = Property32(x, w, A(x).type, XCB_ATOM_ATOM);
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The reserved screen edges of a dock window (nullopt: no dock, or it reserves nothing).
std::optional<Edges> DockStrut(Xcb& x, xcb_window_t w) {
    if (!HasType(x, w, A(x).typeDock)) return std::nullopt;
    // _NET_WM_STRUT_PARTIAL is preferred; its first four values mean the same as those of
    // _NET_WM_STRUT, which is the fallback.
    auto s = Property32(x, w, A(x).strutPartial, XCB_ATOM_CARDINAL);
    if (s.size() < 4) s = Property32(x, w, A(x).strut, XCB_ATOM_CARDINAL);
    if (s.size() < 4) return std::nullopt;
    Edges e{int(s[0]), int(s[1]), int(s[2]), int(s[3])};
    // A dock that reserves no edge is not a taskbar.
    if (e.left <= 0 && e.right <= 0 && e.top <= 0 && e.bottom <= 0) return std::nullopt;
    return e;
}

// The better of two taskbars: one at the bottom edge first.
WindowHandle PickTaskbar(const std::vector<std::pair<WindowHandle, Edges>>& docks) {
    // Example: a dock reserving the left edge followed by one reserving the bottom gives the
    // bottom one; with no bottom dock the first in the list wins, and an empty list gives 0.
    WindowHandle any = 0;
    for (auto& [h, e] : docks) {
        if (e.bottom > 0) return h;
        if (!any) any = h;
    }
    return any;
}

WindowHandle SearchTaskbarLive(Xcb& x) {
    std::vector<xcb_window_t> candidates;
    // Candidates are the managed clients, then the root's children and grandchildren, for docks
    // the window manager does not list.
    for (std::uint32_t w : Property32(x, x.root, x.netClientList, XCB_ATOM_WINDOW)) candidates.push_back(w);
    // Docks a window manager leaves out of its client list: the top of the window tree.
    std::function<void(xcb_window_t, int)> walk = [&](xcb_window_t w, int depth) {
        for (xcb_window_t k : Children(x, w)) {
            candidates.push_back(k);
            if (depth < 1) walk(k, depth + 1);
        }
    };
    walk(x.root, 0);
    std::vector<std::pair<WindowHandle, Edges>> docks;
    for (xcb_window_t w : candidates) {
        // A window already accepted as a dock is not counted twice.
        if (std::any_of(docks.begin(), docks.end(), [&](auto& d) { return d.first == w; })) continue;
        if (auto e = DockStrut(x, w)) docks.emplace_back(w, *e);
    }
    return PickTaskbar(docks);
}

// The strip of the screen that lies outside the work area, where the window manager keeps its
// taskbar: the bottom one first. nullopt when the work area covers the screen.
std::optional<Rect> StripOutside(const Rect& screen, const Rect& work) {
    // Edges are tried bottom, top, left, right. Example: screen {0, 0, 1920, 1080} and work area
    // {0, 0, 1920, 1040} give {0, 1040, 1920, 1080}.
    if (work.IsEmpty()) return std::nullopt;
    if (work.bottom < screen.bottom) return Rect{screen.left, work.bottom, screen.right, screen.bottom};
    if (work.top > screen.top) return Rect{screen.left, screen.top, screen.right, work.top};
    if (work.left > screen.left) return Rect{screen.left, screen.top, work.left, screen.bottom};
    if (work.right < screen.right) return Rect{work.right, screen.top, screen.right, screen.bottom};
    return std::nullopt;
}

// The strip outside the work area of the current desktop (_NET_WORKAREA holds one per desktop).
std::optional<Rect> WorkAreaStrip() {
    if (IsHeadless()) {
        const auto& rt = platform::detail::RT();
        // Headless, no work area set means no strip.
        if (!Fake().workArea) return std::nullopt;
        return StripOutside(Rect{0, 0, rt.screenWidth, rt.screenHeight}, *Fake().workArea);
    }
    Xcb* x = X();
    if (!x) return std::nullopt;
    const auto area = Property32(*x, x->root, A(*x).workArea, XCB_ATOM_CARDINAL);
    if (area.size() < 4) return std::nullopt;
    std::size_t desktop = 0;
    if (auto current = Property32(*x, x->root, A(*x).currentDesktop, XCB_ATOM_CARDINAL); !current.empty())
        desktop = current[0];
    // _NET_WORKAREA holds x, y, width, height for each desktop; a missing or out-of-range current
    // desktop falls back to the first. Example: desktop 1 reads values 4 to 7.
    if (desktop >= area.size() / 4) desktop = 0;
    const std::uint32_t* v = &area[4 * desktop];
    const Rect work{int(v[0]), int(v[1]), int(v[0] + v[2]), int(v[1] + v[3])};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x->c)).data;
    return StripOutside(Rect{0, 0, screen->width_in_pixels, screen->height_in_pixels}, work);
}

}  // namespace

WindowHandle GetForegroundWindow() {
    if (IsHeadless()) {
        auto& d = Fake();
        WindowHandle fg = d.foreground;
        if (fg == 0) return 0;
        auto it = d.windows.find(fg);
        if (it != d.windows.end()) {
            // A window marked to vanish is destroyed but its id is still returned, so the caller
            // holds a handle that IsWindow now rejects.
            if (it->second.vanishOnForegroundQuery) fake::DestroyWindow(fg);
            return fg;
        }
        // A foreground id outside the fake table counts only when it is one of our forms.
        return IsOwnForm(fg) ? fg : 0;
    }
    Xcb* x = X();
    if (!x) return 0;
    auto v = Property32(*x, x->root, x->netActive, XCB_ATOM_WINDOW);
    if (v.empty() || v[0] == 0) return 0;
    // _NET_ACTIVE_WINDOW may still name a window that has gone; such an id gives 0.
    return IsWindow(v[0]) ? WindowHandle(v[0]) : 0;
}

std::string GetWindowText(WindowHandle window, std::size_t bufferSize) {
    // bufferSize counts a terminator, as a C buffer would, so at most bufferSize - 1 bytes come
    // back; a size of 1 gives an empty string.
    if (bufferSize == 0) return {};
    std::string title;
    if (IsHeadless()) {
        if (const FakeWindow* w = FakeFind(window)) {
            title = w->title;
        } else {
            // Window 0 never matches a form, even one whose Hwnd is 0.
            for (Form* f : platform::detail::RT().loadedForms)
                if (f->Hwnd() == window && window != 0) title = f->Caption();
        }
    } else if (Xcb* x = X(); x && IsWindow(window)) {
        title = Title(*x, xcb_window_t(window));
    }
    // Text after an embedded NUL is dropped.
    title = title.substr(0, title.find('\0'));
    return CutUtf8(std::move(title), bufferSize - 1);
}

std::optional<Rect> GetWindowFrameRect(WindowHandle window) {
    std::optional<Rect> r = GetWindowRect(window);
    if (!r) {
        // Headless forms have no fake entry, so their rectangle comes from the form's own place
        // and size, with no frame added.
        if (IsHeadless() && IsOwnForm(window)) {
            for (Form* f : platform::detail::RT().loadedForms)
                if (f->Hwnd() == window) return Rect{f->Left(), f->Top(), f->Left() + f->Width(), f->Top() + f->Height()};
        }
        return std::nullopt;
    }
    Edges e;
    if (IsHeadless()) {
        if (const FakeWindow* w = FakeFind(window)) e = w->frame;
    } else if (Xcb* x = X()) {
        auto v = Property32(*x, xcb_window_t(window), A(*x).frameExtents, XCB_ATOM_CARDINAL);
        if (v.size() >= 4) e = Edges{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    }
    // The frame extents widen each side: rect {100, 50, 300, 150} with left 1, right 1, top 24 and
    // bottom 1 gives {99, 26, 301, 151}.
    return Rect{r->left - e.left, r->top - e.top, r->right + e.right, r->bottom + e.bottom};
}

bool IsDesktopWindow(WindowHandle window) {
    if (IsHeadless()) {
        const FakeWindow* w = FakeFind(window);
        return w && w->type == int(fake::WindowType::Desktop);
    }
    Xcb* x = X();
    return x && IsWindow(window) && HasType(*x, xcb_window_t(window), A(*x).typeDesktop);
}

WindowHandle FindTaskbar() {
    if (IsHeadless()) {
        std::vector<std::pair<WindowHandle, Edges>> docks;
        for (auto& [h, w] : Fake().windows) {
            const Edges& s = w.strut;
            // Headless, a dock counts as a taskbar only when it reserves some edge, as DockStrut
            // requires live.
            if (w.type == int(fake::WindowType::Dock) && (s.left > 0 || s.right > 0 || s.top > 0 || s.bottom > 0))
                docks.emplace_back(h, s);
        }
        return PickTaskbar(docks);
    }
    Xcb* x = X();
    if (!x) return 0;
    // The taskbar found last stays while it is one; a search when there is none runs at most
    // once a second, as it walks the window tree.
    static WindowHandle cached = 0;
    static std::chrono::steady_clock::time_point lastSearch{};
    // The cached taskbar is kept as long as it is still a window and still a dock that reserves an
    // edge.
    if (cached && IsWindow(cached) && DockStrut(*x, xcb_window_t(cached))) return cached;
    cached = 0;
    auto now = std::chrono::steady_clock::now();
    // lastSearch at the epoch means no search has run yet; otherwise a new search waits one second
    // after the last, and 0 is returned meanwhile.
    if (cached == 0 && lastSearch.time_since_epoch().count() != 0 && now - lastSearch < std::chrono::seconds(1))
        return 0;
    lastSearch = now;
    cached = SearchTaskbarLive(*x);
    return cached;
}

std::optional<Rect> GetTaskbarRect() {
    // The taskbar window's own rectangle is preferred; the strip outside the work area is the
    // fallback.
    if (WindowHandle bar = FindTaskbar())
        if (auto r = GetWindowRect(bar)) return r;
    return WorkAreaStrip();
}

namespace fake {

// Unlike SetForegroundWindow, any id is accepted, including our own forms' ids.
void SetForeground(WindowHandle window) { Fake().foreground = window; }

void SetWindowType(WindowHandle window, WindowType type) {
    auto it = Fake().windows.find(window);
    if (it != Fake().windows.end()) it->second.type = int(type);
}

void SetFrameExtents(WindowHandle window, int left, int right, int top, int bottom) {
    auto it = Fake().windows.find(window);
    if (it != Fake().windows.end()) it->second.frame = Edges{left, right, top, bottom};
}

WindowHandle AddTaskbar(Rect rect, char edge) {
    WindowHandle h = AddWindow("", rect, "tint2");
    FakeWindow& w = Fake().windows[h];
    w.type = int(WindowType::Dock);
    switch (edge) {
        // The strut is the reserved thickness from that screen edge: a top bar reaches down to
        // rect.bottom, a left bar to rect.right, and right and bottom bars are as thick as the
        // rectangle, so {0, 1040, 1920, 1080} at the bottom reserves 40.
        case 't': w.strut.top = rect.bottom; break;
        case 'l': w.strut.left = rect.right; break;
        case 'r': w.strut.right = rect.Width(); break;
        default: w.strut.bottom = rect.Height(); break;
    }
    return h;
}

// nullopt makes the headless work-area strip nullopt too.
void SetWorkArea(std::optional<Rect> area) { Fake().workArea = area; }

void VanishAfterForegroundQuery(WindowHandle window) {
    auto it = Fake().windows.find(window);
    if (it != Fake().windows.end()) it->second.vanishOnForegroundQuery = true;
}

}  // namespace fake

}  // namespace platform::desktop
