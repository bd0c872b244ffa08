#pragma once
// What the shared clock modules (spoken time, alarm and countdown, the character window, the
// popup menu, the settings dialog, the digit update) need from the clock that runs them: its main
// window and the few controls and routines that each clock has in its own shape. Each clock's
// program fills one ClockHost and sets one ClockVariant when it starts, before any of these
// modules runs.

#include <cstdint>
#include <span>

#include "window_helpers/window_helpers.h"
#include "platform/forms/forms.h"

namespace clocks {

class frmChar;
class frmMenu;
class frmSetting;

// The constants in which the clocks differ.
struct ClockVariant {
    const char* title;                  // the program's title, caption of its messages
    const char* iniFileName;            // the settings file in the program's folder
    clocks::WindowShape shape;          // window size and outline
    clocks::ZOrderSaveRule zOrderRule;  // which SetAlwaysOnTop calls write [Setting] ZOrder
    // The indicator's picture when neither alarm nor countdown is armed: an element of
    // imgAlarmTimer, or -1 for an empty indicator.
    int idleIndicator;
    int minHeroines;                    // heroines enabled at load below this: all are enabled
};

struct ClockHost {
    platform::Form* window = nullptr;
    platform::TimerControl* tmrAlerm = nullptr;
    platform::TimerControl* tmrTimer = nullptr;
    platform::ControlArray<platform::Image>* imgAlarmTimer = nullptr;
    platform::ControlArray<platform::Image>* imgAMPM = nullptr;
    frmChar* character = nullptr;
    frmMenu* menu = nullptr;
    frmSetting* setting = nullptr;
    void (*drawTimeDigits)(std::int16_t hour, std::int16_t minute, std::int16_t second) = nullptr;
    void (*scheduleScene)() = nullptr;
    void (*pickCharacter)(bool reset) = nullptr;
    // Fills the clock's scene voice table; InitTimeVoices calls it.
    void (*initSceneVoices)() = nullptr;
};

// The running clock's variant (set by its program at start) and host.
const ClockVariant& Variant();
void SetVariant(const ClockVariant& variant);
ClockHost& Host();

}  // namespace clocks
