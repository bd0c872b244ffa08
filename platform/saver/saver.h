#pragma once
// Screen-saver services: the logical display mode and the full-screen saver window, the
// saver-running flag, the input-method detach, the cursor's show count, and the one saver
// password of the user with its check and change dialogs.
//
// The display mode is never changed for real: "switching to 640x480" makes the screen the
// programs see 640x480 (ScreenWidth/ScreenHeight), and the saver window, which covers the real
// screen, shows its 640x480 image scaled up with its proportions kept and black bars beside it.
// Everything switched on here is put back however the program ends (End, a signal, the loss of
// the display, a normal return).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/form.h"
#include "platform/gfx/picture.h"
#include "platform/saver/scaled_screen.h"

namespace platform::saver {

// ---- Display mode.
// Results of ChangeDisplaySettings, numbered as the programs know them.
inline constexpr int DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr int DISP_CHANGE_RESTART = 1;
inline constexpr int DISP_CHANGE_FAILED = -1;
inline constexpr int DISP_CHANGE_BADMODE = -2;
inline constexpr int CDS_FULLSCREEN = 4;

struct DisplayMode {
    int width = 0, height = 0;
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// With a mode: makes it the logical screen (640x480, 800x600 and 1024x768 are offered; any other
// size gives DISP_CHANGE_BADMODE). Without one: back to the real screen, always successful.
int ChangeDisplaySettings(std::optional<DisplayMode> mode, int flags);
// The logical screen while one is on.
std::optional<DisplayMode> LogicalMode();
// The screen size the programs see: the logical mode while it is on, else the real screen.
int ScreenWidth();
int ScreenHeight();
// The desktop is repainted (after the mode was put back); counted for tests.
void RepaintDesktop();
int DesktopRepaints();
// For tests: what the display answers to a mode request (first call with CDS_FULLSCREEN, then
// with 0). Empty: every offered mode succeeds.
void SetDisplayAnswer(std::function<int(DisplayMode mode, int flags)> answer);
// Every request made, for tests: the mode (nullopt: restore) and the flags.
struct DisplayRequest {
    std::optional<DisplayMode> mode;
    int flags = 0;
};
const std::vector<DisplayRequest>& DisplayRequests();

// The saver window: borderless, topmost, covering the real screen, showing the form's image
// (its size: the logical screen, or the real one when no logical mode is on) scaled to the
// screen with its proportions kept. Shows the form. The saver holds the keyboard grab, and while
// a password is set the pointer grab too, from before the window is first mapped until the
// program ends (also while the password box and its message are open), so input reaches no
// other window; a grab that another client holds is taken as soon as it is free. The window
// stays on every desktop, and shows itself again, above every window but another saver's,
// where another program hid or covered it. A close request to it is handled as the window's
// close box would be (QueryUnload with UserClose). `pointerEntered` runs once, when the pointer
// first enters the shown window, with the pointer's place on the real screen as it entered.
void ShowSaverWindow(Form& form, std::function<void(int x, int y)> pointerEntered = {});
bool InputGrabbed();
// The pointer enters the saver window (the live window's enter event; a test's step headless):
// runs ShowSaverWindow's `pointerEntered` the first time.
void SaverWindowEntered(int x, int y);

// Where a logical picture of srcW x srcH lands on a screen of dstW x dstH: the largest whole
// box of its proportions, centred.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Box&, const Box&) = default;
};
Box FitBox(int srcW, int srcH, int dstW, int dstH);
// The present: `logical` scaled (nearest pixel) into the box of `screen`, black around it.
void PresentScaled(const Picture& logical, Picture& screen);

// Refreshes the saver window (as Form::Refresh) whose image the program changed since its last
// refresh only within the rectangles `within` (logical pixels): only they are compared with what
// the screen shows. A change elsewhere is shown at the next refresh that compares everything.
void RefreshWithin(Form& form, const std::vector<PixelRect>& within);

// ---- Saver-running flag and input method (recorded; put back at the end).
void SetScreenSaverRunning(bool running);
bool ScreenSaverRunning();
void DetachInputMethod(Form& form);
bool InputMethodDetached();

// ---- Cursor: shown while the count is 0 or more. Returns the new count.
int ShowCursor(bool show);
int CursorCount();

// ---- Password: one per user, kept only as a salted yescrypt string in the per-user store.
bool PasswordSet();
// Sets the password (an empty one removes it). False when hashing fails; nothing changes then.
bool SetPassword(std::string_view password);
bool CheckPassword(std::string_view password);

// Asks for the password over the saver window when one is set. 1: the saver may end (right
// password, or none set); 0: cancelled or wrong (after the message "パスワードが違います。").
// The password box and the message are drawn inside the saver window, above its picture, and
// take the keys from it; no timer of the program ticks until the check returns.
int VerifyScreenSavePwd(Form* owner);
// The change dialog (old, new, confirm) for `provider` ("SCRSAVE"), owned by a foreign window.
// True when the password was changed.
bool PwdChangePasswordA(std::string_view provider, WindowHandle owner);

// For tests (and the headless backend, where no dialog can be shown): the answers of the
// dialogs. A prompt returning nullopt is a cancel. Defaults: cancel.
void SetPasswordPrompt(std::function<std::optional<std::string>()> prompt);
struct PasswordChange {
    std::string oldPassword, newPassword, confirm;
};
void SetChangePrompt(std::function<std::optional<PasswordChange>()> prompt);
// Message texts shown by the dialogs, in order, for tests.
const std::vector<std::string>& PasswordMessages();
// The icon of each: kExclamation (a failure) or kInformation (platform/forms/msgbox.h).
const std::vector<int>& PasswordMessageStyles();

// For tests: everything back to the start state (flags, count, mode, hooks, records).
void ResetForTests();

}  // namespace platform::saver
