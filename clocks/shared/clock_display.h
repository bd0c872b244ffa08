#pragma once
// The part of the clocks' top strip that both clocks run: the digits and the AM/PM picture
// brought up to date once a second (the running clock draws its own digits), and the digit
// check of the settings dialog's boxes.

#include <cstdint>
#include <string>
#include <string_view>

namespace clocks {

// The second of the minute drawn last (0 at start, so a start within second :00 shows the
// digits at the next second).
inline std::int16_t LastSecondDrawn = 0;

// Reads the time once and, when its second differs from the one drawn last, draws hour,
// minute and second (through the clock's own drawTimeDigits) and the AM/PM picture from that
// one reading.
void UpdateClock();
// The text when it holds only the half-width digits 0 to 9; otherwise, after a message box
// with the running clock's title, an empty text. An empty text passes without a message.
std::string CheckDigitsOnly(std::string_view text);

}  // namespace clocks
