/*
 * Passes the window routines on to the shared clocks routines, together with this clock's outline,
 * its settings file and its save rule.
 */
#include "clocks/tessavel/clock_window.h"

#include "clocks/tessavel/clock_state.h"

namespace tessavel {

void ShapeWindow(platform::Form& form) { clocks::ShapeWindow(form, clocks::kTessavelShape); }

void SetAlwaysOnTop(platform::Form& form, bool onTop, bool save) {
    clocks::SetAlwaysOnTop(form, onTop, save, Settings().File(), clocks::ZOrderSaveRule::WhenSave);
}

// The outline's width and height go with the settings file, so the shared routine knows the
// window's size when it saves or restores the place.
void SaveRestoreWindowPosition(platform::Form& form, int mode) {
    clocks::SaveRestoreWindowPosition(form, mode, Settings().File(), clocks::kTessavelShape.width,
                                      clocks::kTessavelShape.height);
}

}  // namespace tessavel
