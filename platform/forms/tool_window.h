#pragma once
// Tool windows: small windows that ride above the others (a mascot) without taking the focus
// from the window the user works in.

#include "platform/forms/form.h"

namespace platform {

// Makes the form's window a tool window: out of the taskbar and the pager, and never activated
// by the window manager when it is mapped, nor when it is shown again after a Hide (a click on
// it still activates it). Call it while the form is loaded and hidden; it lasts until the form
// is unloaded.
void SetToolWindow(Form& form);
bool IsToolWindow(const Form& form);

// Moves and sizes the form's window like Form::Move, and makes sure the window system puts it
// there even when the window was moved behind the run time's back (a window manager's move):
// the place asked for is sent to the window system whatever the run time believes.
void PlaceWindow(Form& form, int left, int top, int width, int height);

}  // namespace platform
