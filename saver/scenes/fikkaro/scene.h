#pragma once
// フィッカ, the falling-heroine saver: on a black screen フィッカ drops in from above or bounces
// across in arcs, peeks up at a random place, says one of three lines and leaves running,
// waving or sliding off laughing. Every choice is random.

#include <cstdint>

#include "saver/frame/frame.h"

namespace fikkaro {

inline constexpr const char* kTitle = "フィッカ";
inline constexpr const char* kSaverKey = "TAVISCR4";

// The one strip: 12 frames of 100x120 on black, drawn without a mask.
inline constexpr int kFrameWidth = 100, kFrameHeight = 120;
enum Frame : std::int16_t {
    kLeap = 0,         // whole figure leaping, arms up, laughing
    kPeekHead = 1,     // top of the head and the hands at the lower edge
    kPeekFace = 2,     // face and hands at the lower edge
    kRunLeft = 3,      // running to the left
    kTurnedLeft = 4,   // turned to the left, mouth open
    kRunLeft2 = 5,     // running to the left, other pose
    kRunRight = 6,     // running to the right (the bounce)
    kRunRight2 = 7,
    kWave = 8,         // large face, waving
    kWave2 = 9,
    kLaugh = 10,       // large face, laughing, hand at the head
    kLaugh2 = 11,
};

// The hidden picture form: the strip and the off-screen picture (680x480).
class frmFikkaroBuffer : public saver_frame::frmImageBuffer {
public:
    frmFikkaroBuffer();
};

// Clears the off-screen picture to black and copies frame `frame` of the strip to (x, y) of it
// (after processing pending events); x and y are written back to lastX and lastY.
void DrawCharFrame(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int16_t frame,
                   std::int32_t& lastX, std::int32_t& lastY);

// Fikkaro's present: picOffScreen (680x480) to the window's top-left corner, after processing
// pending events.
void PresentScene();

// One complete story; returns to the frame, which calls it again.
void RunScene();

saver_frame::SaverProfile MakeProfile();
void InstallPictures();
void NewBufferForTests();

}  // namespace fikkaro
