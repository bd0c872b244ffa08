#pragma once
// The dress-up clock's top strip: where its controls stand, and its digits (hours and minutes
// in large digit pictures, seconds in small ones).

#include <cstdint>

#include "clocks/shared/clock_display.h"

namespace tessavel {

void LayoutClockControls();
void DrawTimeDigits(std::int16_t hour, std::int16_t minute, std::int16_t second);

}  // namespace tessavel
