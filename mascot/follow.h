#pragma once
// The mascot window's style, its following of the foreground window, and the showing of one
// frame.

namespace mirevane {

// Tool window out of the taskbar, topmost, the size of the current set's frame, empty region
// (nothing visible, no mouse input) until a frame is shown.
void SetMascotWindowStyle(int set);

// Places the mascot window on the top edge of the foreground window, or on the taskbar when the
// desktop or the taskbar is in front; gives the foreground back when the mascot itself took it.
void FollowActiveWindow();

// Gives the window frame k's region, draws frame k of set s and processes pending events.
// Showing the frame already shown changes nothing on the screen.
void ShowMascotFrame(int s, int k);

// The taskbar place of the current set: its right end, lifted above the taskbar's top edge;
// (0, 0) without a taskbar.
struct ScreenPlace {
    int x = 0, y = 0;
};
ScreenPlace TaskbarPlace();

}  // namespace mirevane
