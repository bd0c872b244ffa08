/*
 * Forwards to the window_helpers routines with the running clock's constants: its shape, its
 * settings file and its z-order rule, all read through Variant at each call.
 */
#include "clocks/shared/clock_window.h"

#include "clocks/shared/clock_host.h"
#include "clocks/shared/clock_state.h"

namespace clocks {

void ShapeWindow(platform::Form& form) { clocks::ShapeWindow(form, Variant().shape); }

bool SetAlwaysOnTop(platform::Form& form, bool onTop, bool save) {
    return clocks::SetAlwaysOnTop(form, onTop, save, Settings().File(), Variant().zOrderRule);
}

void SaveRestoreWindowPosition(platform::Form& form, int mode) {
    clocks::SaveRestoreWindowPosition(form, mode, Settings().File(), Variant().shape.width,
                                      Variant().shape.height);
}

}  // namespace clocks
