#pragma once
// Other windows of the desktop and the pointer: finding a window by its title, testing whether
// a window id still exists, reading any window's outer rectangle, embedding one of our controls
// into a foreign window (the screen saver's preview), and the pointer position in physical
// screen pixels.
//
// Live: X11 through a private xcb connection (Qt reports a foreign window's geometry as empty).
// Headless: a scriptable desktop of fake windows and a pointer that tests move (see fake::).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/form.h"

namespace platform::desktop {

// Screen positions and rectangles (right and bottom exclusive), as the regions use them.
using Point = Region::Point;
using Rect = Region::Rect;

// True while `window` names an existing window. 0 is never a window.
bool IsWindow(WindowHandle window);

// The outer rectangle of a window in screen pixels; nullopt when it is no window.
std::optional<Rect> GetWindowRect(WindowHandle window);

// A top-level window whose title is exactly `title` (UTF-8), and, when `windowClass` is given,
// whose class (the instance or class part of WM_CLASS) is exactly that. 0 when none.
WindowHandle FindWindow(std::optional<std::string_view> windowClass, std::string_view title);

// The window that owns `window` (its transient-for window), or 0.
WindowHandle GetOwner(WindowHandle window);
// The window the user last used among `window` and the dialogs it owns; `window` itself here.
WindowHandle GetLastActivePopup(WindowHandle window);
// Activates a window (through the window manager where one runs). False when it is no window.
bool SetForegroundWindow(WindowHandle window);

// Makes the window of `control` a child of the foreign window `parent`, at the control's place
// and size inside it, and shows it there. Returns the control's own window id (0 on failure).
WindowHandle SetParent(Control& control, WindowHandle parent);

// The pointer position in physical screen pixels (not scaled by any logical display mode).
Point GetCursorPos();

// ---- The headless desktop, for tests.
namespace fake {
// Clears every fake window and puts the pointer at (0, 0).
void Reset();
// A new top-level window with this title, class and rectangle; returns its id.
WindowHandle AddWindow(std::string title, Rect rect, std::string windowClass = {},
                       WindowHandle owner = 0);
// Destroys a window and every window embedded into it.
void DestroyWindow(WindowHandle window);
void SetCursorPos(Point p);
// The parent given to SetParent for this child id (0 when none).
WindowHandle ParentOf(WindowHandle child);
// The last window made foreground.
WindowHandle Foreground();
}  // namespace fake

}  // namespace platform::desktop
