#pragma once
// The X11 side of the saver window (all no-ops without an X connection): the grabs, which the
// saver keeps on the root window so that no unmapping of its own window lets them go; its stay on
// every desktop, above the others; its showing again after another program hid it; and the
// window's own marks.

#include <QString>
#include <functional>

class QWidget;

namespace platform::saver::x11 {

bool Available();
// The keyboard (and the pointer, with `pointer`) grabbed for our client on the root window, with
// owner events: input over a window of ours reaches it as usual, all other input comes to us.
// Taking again what we hold moves nothing. False when another client holds a grab.
bool GrabKeyboardOnRoot();
bool GrabPointerOnRoot();
// Before the first map: the marks of a saver window (other savers do not raise themselves over
// it), on every desktop (_NET_WM_DESKTOP all), sticky, above and full-screen.
void PrepareSaverWindow(QWidget* w);
// Whether the window is on the screen now.
bool Viewable(QWidget* w);
// Asks for the window to be shown again where another program hid it: mapped, on every desktop,
// not hidden, active and raised.
void ShowAgain(QWidget* w);
// Whether a window that is no saver window lies above the window's frame and over the screen.
bool CoveredByAnother(QWidget* w);
// Raises the window above all others.
void Raise(QWidget* w);
// The title of a window of ours that the window manager never sees (a box drawn inside the
// saver window), as other clients read window titles (_NET_WM_NAME).
void NameWindow(QWidget* w, const QString& title);
// Watches the X events of our client: `keyToRoot` turns a key that came to the root window (the
// focus lies on another client's window while we hold the keyboard) into a key of `w`;
// `hidden` runs when `w` is unmapped; `grabsFree` when a grab of another client ends over `w`;
// `entered` when the pointer enters `w` (as it moves in, or as `w` is mapped under it), with the
// pointer's place on the screen at that moment; `closeRequested` for a close request
// (WM_DELETE_WINDOW), which Qt then never sees.
struct WatchHooks {
    std::function<void()> hidden, grabsFree;
    std::function<void(int x, int y)> entered;
    std::function<void()> closeRequested;
};
void Watch(QWidget* w, WatchHooks hooks);

}  // namespace platform::saver::x11
