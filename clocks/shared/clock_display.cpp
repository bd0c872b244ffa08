/*
 * Keeps the clock's top strip current and screens typed digits: UpdateClock hands one time reading
 * to the host's drawTimeDigits and the imgAMPM picture, and CheckDigitsOnly guards the settings
 * dialog's boxes.
 */
#include "clocks/shared/clock_display.h"

#include "clocks/shared/clock_host.h"
#include "platform/forms/msgbox.h"
#include "platform/time/clock.h"

namespace clocks {

void UpdateClock() {
    platform::LocalDateTime now = platform::Now();
    if (now.second == LastSecondDrawn) return;
    LastSecondDrawn = std::int16_t(now.second);
    // Hours 13 to 23 drop by 12 (15 gives 3); 0 and 12 are passed on unchanged.
    int hour = now.hour > 12 ? now.hour - 12 : now.hour;
    ClockHost& host = Host();
    host.drawTimeDigits(std::int16_t(hour), std::int16_t(now.minute), std::int16_t(now.second));
    auto& ampm = *host.imgAMPM;
    // Element 1 is shown for hours 0 to 11 and element 2 for 12 to 23.
    ampm[0].SetPicture(ampm[now.hour <= 11 ? 1 : 2].GetPicture());
}

std::string CheckDigitsOnly(std::string_view text) {
    if (text.empty()) return {};
    for (char c : text) {
        if (c < '0' || c > '9') {
            platform::MsgBox("入力できる値は 0 ～ 9 までの半角文字だけです。", platform::kExclamation, Variant().title);
            return {};
        }
    }
    return std::string(text);
}

}  // namespace clocks
