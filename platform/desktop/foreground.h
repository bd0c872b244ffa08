#pragma once
// The foreground window and what a program riding on other windows asks of it: the active
// window, another program's title and outer frame, whether it is the desktop, and the taskbar.
//
// Live: the window manager's EWMH properties (_NET_ACTIVE_WINDOW, _NET_FRAME_EXTENTS,
// _NET_WM_WINDOW_TYPE, _NET_WM_STRUT(_PARTIAL)) through the private xcb connection.
// Headless: the fake desktop of platform/desktop/desktop.h, with the additions below.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/desktop/desktop.h"

namespace platform::desktop {

// The active window; 0 when none is active or the window named active no longer exists (a
// window manager may keep a dead id there for a while). Our own forms count as windows.
WindowHandle GetForegroundWindow();

// The title of any window (UTF-8), cut to fit a buffer of `bufferSize` bytes with its NUL: at
// most bufferSize - 1 bytes, never splitting a character. Empty when it is no window.
std::string GetWindowText(WindowHandle window, std::size_t bufferSize);

// The outer rectangle of a top-level window including its frame (title bar and borders);
// nullopt when it is no window.
std::optional<Rect> GetWindowFrameRect(WindowHandle window);

// True for the desktop's own window (a window of the desktop type, drawn below all others).
bool IsDesktopWindow(WindowHandle window);

// The taskbar: a dock window that reserves a screen edge; the one at the bottom edge when
// there are several. 0 when there is none.
WindowHandle FindTaskbar();
// The taskbar's rectangle in screen pixels. Without a dock window (a window manager that draws
// its own taskbar inside its frames), the strip of the screen outside the work area
// (_NET_WORKAREA): the bottom one first, then top, left, right. nullopt when there is neither.
std::optional<Rect> GetTaskbarRect();

namespace fake {
enum class WindowType { Normal = 0, Desktop = 1, Dock = 2 };
// Makes any id the active window, also one that is no window (yet) or one of our forms.
void SetForeground(WindowHandle window);
void SetWindowType(WindowHandle window, WindowType type);
// The frame the window manager draws around the window's rectangle.
void SetFrameExtents(WindowHandle window, int left, int right, int top, int bottom);
// A dock window at `rect` reserving the screen edge it lies on (bottom, top, left or right by
// `edge`: 'b', 't', 'l', 'r'); returns its id.
WindowHandle AddTaskbar(Rect rect, char edge = 'b');
// The work area of the fake desktop (nullopt: the whole screen, the default).
void SetWorkArea(std::optional<Rect> area);
// The window is destroyed right after GetForegroundWindow has named it: the next calls find
// no such window.
void VanishAfterForegroundQuery(WindowHandle window);
}  // namespace fake

}  // namespace platform::desktop
