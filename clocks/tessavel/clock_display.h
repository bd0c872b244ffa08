#pragma once
// The clock's top strip: where its controls stand, the digits and the AM/PM picture brought up
// to date once a second, and the digit check of the settings dialog's boxes.

#include <cstdint>
#include <string>
#include <string_view>

namespace tessavel {

// The second of the minute drawn last (0 at start, so a start within second :00 shows the
// digits at the next second).
inline std::int16_t LastSecondDrawn = 0;

void LayoutClockControls();
// Reads the time once and, when its second differs from the one drawn last, draws hour,
// minute and second and the AM/PM picture from that one reading.
void UpdateClock();
void DrawTimeDigits(std::int16_t hour, std::int16_t minute, std::int16_t second);
// The text when it holds only the half-width digits 0 to 9; otherwise, after a message box,
// an empty text. An empty text passes without a message.
std::string CheckDigitsOnly(std::string_view text);

}  // namespace tessavel
