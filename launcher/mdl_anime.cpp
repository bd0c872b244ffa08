/*
 * Draws a character frame from its strip onto the canvas, and wraps the sleeps and event pumping
 * of the animations. Each step is written to the trace when tracing is on, so the order and timing
 * of an animation can be checked step by step.
 */
#include "launcher/mdl_anime.h"

#include <string>

#include "launcher/trace.h"
#include "platform/gfx/raster.h"
#include "platform/time/clock.h"

namespace portelle::mdlAnime {

void ShowCharacterFrame(platform::PictureBox& canvas, platform::PictureBox& strip, int y, int width, int sourceX,
                        int height) {
    if (Tracing()) Trace("frame " + std::to_string(strip.Index()) + "," + std::to_string(sourceX));
    canvas.Cls();
    platform::BitBlt(canvas.Canvas(), 0, y, width, height, strip.GetPicture(), sourceX, 0, platform::RasterOp::SrcCopy);
    canvas.Refresh();
}

// Each round pumps events before it sleeps, so count 10 sleeps 1000 ms in all.
void WaitBlink(int count) {
    for (int i = 0; i < count; ++i) {
        ProcessEvents();
        Pause(100);
    }
}

void Pause(std::int64_t ms) {
    if (Tracing()) Trace("sleep " + std::to_string(ms));
    platform::Sleep(ms);
}

void ProcessEvents() {
    if (Tracing()) Trace("events");
    platform::DoEvents();
}

}  // namespace portelle::mdlAnime
