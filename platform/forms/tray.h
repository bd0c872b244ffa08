#pragma once
// The notification-area icon ("tray icon") of a form: added, changed and deleted by the program,
// with a 16x16 picture and a tooltip. The icon's mouse messages reach the form's MouseMove
// handler with the message number in place of x (y is 0, no button): a left press gives
// kTrayLeftDown, the second press of a double click kTrayLeftDblClk, in that order; other
// buttons give nothing.
//
// Live: QSystemTrayIcon (XEmbed into the _NET_SYSTEM_TRAY_S0 owner, such as tint2's systray).
// Where no tray exists the calls still succeed in keeping the icon, which docks when a tray
// appears; the program keeps working.
// Headless: a fake tray that records every call (fake::TrayCalls) and takes clicks from the
// harness (Harness::TrayPress, TrayDblClick).
//
// An icon goes away with its form's window (when the form is unloaded).

#include <optional>
#include <string>
#include <vector>

#include "platform/forms/form.h"

namespace platform {

// The mouse messages a tray icon sends to its form (the x of the form's MouseMove).
// Only these two are sent (no moves, no releases).
enum TrayMessage : int { kTrayLeftDown = 513, kTrayLeftDblClk = 515 };

enum class TrayAction { Add = 0, Modify = 1, Delete = 2 };

// One icon: the form that receives its messages and the number the program gives it.
struct TrayIconData {
    Form* form = nullptr;
    int id = 0;
    Picture icon;         // shown at 16x16 (other sizes are scaled)
    std::string tooltip;  // UTF-8
};

// Adds, changes (picture and tooltip) or deletes the icon (form, id). False when the form is
// missing or not loaded, when Add finds the icon there already, and when Modify or Delete find
// no such icon.
bool NotifyIcon(TrayAction action, const TrayIconData& data);

// Whether a notification area exists on this desktop now.
bool IsTrayAvailable();

// The icon's rectangle on the screen; nullopt when there is no such icon or it is not docked.
std::optional<Region::Rect> TrayIconRect(const Form& form, int id);

namespace fake {
// The headless tray. ResetTray clears it (every new harness does).
void ResetTray();
struct TrayCall {
    TrayAction action = TrayAction::Add;
    std::string form;  // the form's name
    int id = 0;
    int iconWidth = 0, iconHeight = 0;
    std::string tooltip;
    bool result = false;
};
const std::vector<TrayCall>& TrayCalls();
// Whether the fake desktop has a tray (yes unless set); icons stay while there is none.
void SetTrayAvailable(bool available);
// The notification area's rectangle: icons are laid out in it from its left, 16 pixels each,
// centred vertically. Without it an icon has no rectangle.
void SetTrayArea(std::optional<Region::Rect> area);
std::optional<Region::Rect> TrayArea();
// Icons shown now (form name, id, tooltip), in the order they were added.
struct TrayShown {
    std::string form;
    int id = 0;
    std::string tooltip;
};
std::vector<TrayShown> TrayIcons();
}  // namespace fake

}  // namespace platform
