#pragma once
// mdlCharAnime: the polling loop, the track and time displays, and the two dancers on the
// stage.

#include <cstdint>

#include "platform/forms/form.h"

namespace vinoreo::mdlCharAnime {

// The dance: frames 3 2 1 0 1 2 3 4 5 6 5 4 of both dancers, about 200 ms each.
inline constexpr int kDanceFrames[12] = {3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 5, 4};
inline constexpr int kRestFrame = 3;
inline constexpr int kLeftX = 13;
inline constexpr int kRightX = 102;

// The polling loop: asks the device for its state, opens and closes the disc, dances while it
// plays and continues a finished play by the play mode. Never returns; a run-time error closes
// the disc and begins a new pass.
[[noreturn]] void RunPlayerLoop();
// One pass of the loop; a run-time error inside it reaches the caller.
void RunPlayerPass();

void DrawPlayerDisplay();
void BeginDanceFrame();
void DrawDancer(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int16_t dancer,
                std::int16_t frame);
void EndDanceFrame();
void PickDancers();
void PlayDanceSequence();
// -1 while the device plays; otherwise shows the resting pose and answers 0.
std::int16_t IsStillPlaying();
void ShowIdlePose();
void WaitDanceFrame(int n);

// Shows a picture in a display box (the display is redrawn only when the picture differs from
// what it shows), and clears a box back to its background picture.
void Show(platform::PictureBox& box, const platform::Picture& picture);
void ClearToBackground(platform::PictureBox& box);

// Waits about `ms` milliseconds, processing pending events all the while.
void WaitProcessingEvents(int ms);

}  // namespace vinoreo::mdlCharAnime
