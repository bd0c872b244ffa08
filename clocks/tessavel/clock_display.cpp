/*
 * Places the controls of the window's top strip and copies the time into its two digit pictures.
 * Each digit is cut from a strip of ten digit cells; the cells for hours and minutes come from the
 * large strip and those for seconds from the small strip. Both pictures are refreshed after all
 * their cells are drawn.
 */
#include "clocks/tessavel/clock_display.h"

#include <utility>

#include "clocks/tessavel/program.h"
#include "platform/gfx/raster.h"

namespace tessavel {

using platform::BitBlt;
using platform::RasterOp;

// The places and sizes are the same as in the window definition; the stage keeps 178 x 137, the
// size of its background picture.
void LayoutClockControls() {
    frmClock& f = ClockWindow();
    f.imgExit[0].Move(170, 5, 21, 15);
    f.imgTimerAlarmButton[0].Move(144, 11, 19, 15);
    f.imgAlarmTimer[0].Move(19, 12, 28, 15);
    f.imgAMPM[0].Move(19, 29, 28, 19);
    f.picTimeBig.Move(50, 14, 91, 32);
    f.picTimeMin.Move(141, 28, 35, 18);
    f.picAnimeStage.Move(9, 62, 178, 137);
}

void DrawTimeDigits(std::int16_t hour, std::int16_t minute, std::int16_t second) {
    frmClock& f = ClockWindow();
    const platform::Picture& big = std::as_const(f.picNumberBig).Canvas();
    const platform::Picture& small = std::as_const(f.picNumberMin).Canvas();
    platform::Picture& timeBig = f.picTimeBig.Canvas();
    platform::Picture& timeMin = f.picTimeMin.Canvas();
    // Splits a value into tens and units, so 59 gives {5, 9}. The % 10 on the tens keeps a
    // three-digit value to one cell, so 123 gives {2, 3}.
    auto twoDigits = [](int v) { return std::pair{(v / 10) % 10, v % 10}; };

    auto [h1, h2] = twoDigits(hour);
    // Digit d starts at x = 21 d in the 210-wide large strip, so a 9 is copied from x 189. The gap
    // from x 43 to 49 is never drawn, which leaves the colon of the design in place.
    BitBlt(timeBig, 1, 0, 21, 32, big, 21 * h1, 0, RasterOp::SrcCopy);
    BitBlt(timeBig, 22, 0, 21, 32, big, 21 * h2, 0, RasterOp::SrcCopy);
    auto [m1, m2] = twoDigits(minute);
    BitBlt(timeBig, 49, 0, 21, 32, big, 21 * m1, 0, RasterOp::SrcCopy);
    BitBlt(timeBig, 70, 0, 21, 32, big, 21 * m2, 0, RasterOp::SrcCopy);
    auto [s1, s2] = twoDigits(second);
    // Seconds come from the 12-wide cells of the small strip. The cells land at x 8 and 20, and x
    // 0 to 7 stays as designed.
    BitBlt(timeMin, 8, 0, 12, 18, small, 12 * s1, 0, RasterOp::SrcCopy);
    BitBlt(timeMin, 20, 0, 12, 18, small, 12 * s2, 0, RasterOp::SrcCopy);

    f.picTimeMin.Refresh();
    f.picTimeBig.Refresh();
}

}  // namespace tessavel
