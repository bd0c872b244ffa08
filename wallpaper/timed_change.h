#pragma once
// The change modes ("ＯＦＦ", "起動するごと", "時間で変更"), the timed change of the in-use list
// and the settings of section "Setting" of "ch.ini" with their readers (read at every call).

#include <cstdint>
#include <optional>

#include "window_helpers/tick_deadline.h"
#include "wallpaper/menu_window.h"
#include "wallpaper/state.h"

namespace murivex {

// Now plus the given time, on the 64-bit monotonic clock.
clocks::TickDeadline MakeDeadline(int hours, int minutes, int seconds);

// "Change": 0, 1 or 2; anything else 0.
std::int16_t GetChangeMode();
// "Timer": 0 to 999 (clamped); not a number 0.
std::int16_t GetChangeMinutes();
// "PaperSize": 0 to 2; absent or "-1" chooses by the screen's width; anything else 0.
std::int16_t GetPaperSize();

// Checks item `mode` of the window's change menu and stores the mode, unless it is checked.
// False when the mode could not be stored.
bool SetChangeMode(MenuWindow window, int mode);
// Stores the minutes and starts the timed change afresh from now; a negative number removes
// the key and stops it. False when the minutes could not be stored.
bool SetChangeMinutes(int minutes);

// The timed change's choice among the filled slots: the wallpaper at `nextPos` (back to the
// first when the list has shrunk below it), and `nextPos` moved on, round the list. Nothing for
// an empty list.
std::optional<std::int16_t> NextTimedWallPaper(const SlotList& list, std::int16_t& nextPos);

// Whether the timed change should run now: the mode is 2 and the minutes above 0.
bool TimedChangeOn();

}  // namespace murivex
