#pragma once
// The character's frames: one 120x120 frame of a strip copied onto the canvas, and the pauses
// of the animations.

#include <cstdint>

#include "platform/forms/forms.h"

namespace portelle::mdlAnime {

// Frames of a character strip, by their left edge.
inline constexpr int kNormalPose = 0;
inline constexpr int kEyesClosed = 120;
inline constexpr int kLaunchPose1 = 240;
inline constexpr int kLaunchPose2 = 360;

// Copies the strip's frame at (sourceX, 0) to (0, y) of the cleared canvas, where it stays as
// the canvas's image.
void ShowCharacterFrame(platform::PictureBox& canvas, platform::PictureBox& strip, int y, int width, int sourceX,
                        int height);

// `count` rounds of processing pending events and sleeping 100 ms.
void WaitBlink(int count);

// Sleep and DoEvents of the animations, traced.
void Pause(std::int64_t ms);
void ProcessEvents();

}  // namespace portelle::mdlAnime
