#pragma once
// カラピーノ, the turtle saver: on a black screen, in a strip 780 pixels wide and 120 high put at
// a new random place for every story, モルネ walks in from the left and the turtle みぽ from the
// right; they meet, モルネ makes way and the turtle climbs past her and walks off to the left.
// リネア and ルッカ come in from the right and talk with モルネ; the strip goes black, and the
// turtle crosses it once more, alone, now and then making a sound.

#include <cstdint>

#include "saver/frame/frame.h"

namespace carapino {

inline constexpr const char* kTitle = "カラピーノ";
inline constexpr const char* kSaverKey = "TAVISCR3";

// The strip the story is played in, and where it is composed.
inline constexpr int kStripWidth = 780, kStripHeight = 120;

// Sheets: figure 0 (リネア) and figure 1 (ルッカ), 5 frames of 60x120 each; モルネ, 10 frames of
// 60x120; the turtle みぽ, 7 frames of 40x40. Every sheet has its mask.
inline constexpr std::int16_t kFigure0 = 0, kFigure1 = 1, kMorne = 2, kTurtle = 3;
inline constexpr int kPersonWidth = 60, kPersonHeight = 120, kTurtleSize = 40;

// The walking cycle: a walking figure at step k shows frame WalkCycle[k % 4].
inline constexpr std::int16_t WalkCycle[4] = {0, 1, 2, 1};

// The screen position of the strip's top-left corner, drawn anew at each story's start:
// StripX -140 to 0, StripY 0 to 360.
extern std::int32_t StripX, StripY;

// The hidden picture form: the four sheets with their masks and the off-screen strip.
class frmCarapinoBuffer : public saver_frame::frmImageBuffer {
public:
    frmCarapinoBuffer();
};

// Processes pending events, then clears the strip to black.
void ClearOffScreen();
// Processes pending events, then copies the strip (780x120) to the saver window at
// (StripX, StripY). The strip stays on the screen until it is drawn over.
void PresentScene();

// One complete story (about 77 s plus the voices); returns to the frame, which calls it again.
void RunScene();

saver_frame::SaverProfile MakeProfile();
void InstallPictures();
void NewBufferForTests();

}  // namespace carapino
