#pragma once
// ユモリン, the bath saver: ペルノ slides into a bath of blue tiles and a wooden tub, フィッカ
// jumps in, ルッカ, ティミ, ザビナ and ユリス wade in one after another while voices are heard,
// and the story closes with one of two endings drawn at random: in one the guests leave one by
// one, in the other フィッカ starts tickling ペルノ and everyone joins in. Either way ペルノ ends up
// alone, trembling; then the screen goes black and the story starts again.
//
// The saver differs from the common frame in a few points: its preview adopts its design picture
// box, its loop calls the scene without processing events in between, it draws 60x120 frames with
// routines of its own that process no events, and it waits for a voice with WaitVoiceEnd, which
// can keep ペルノ moving at the right side of the bath while the voice plays.

#include <cstdint>

#include "saver/frame/frame.h"

namespace yumorin {

inline constexpr const char* kTitle = "ユモリン";
inline constexpr const char* kSaverKey = "VIVUDIZ1";

// The scene box on the 640x480 screen, and the part a narrow frame redraws.
inline constexpr int kBoxX = 110, kBoxY = 120, kBoxWidth = 420, kBoxHeight = 240, kNarrowWidth = 230;
// Every figure frame is 60x120; figure n is sheet n. ペルノ (figure 0) stands at (340, 80).
inline constexpr int kFrameWidth = 60, kFrameHeight = 120;
inline constexpr int kSideX = 340, kSideY = 80;
// The effects of the tickling ending: two frames of 120x120; told to the scene observer as
// sprites of this sheet number.
inline constexpr int kEffectSize = 120;
inline constexpr std::int16_t kEffectSheet = 6;

// 1 while ペルノ is animated during voice waits and the frames are narrow.
extern std::int16_t SideFigureFlag;
// ペルノ's frame in AnimateSideFigure: 0 at start, then 2 and 3 in turn, kept for the process's
// lifetime.
extern std::int16_t SideFigureFrame;

// The hidden picture form: the bath, six sheets with their masks, the effects with their mask,
// the off-screen picture (420x240).
class frmYumorinBuffer : public saver_frame::frmImageBuffer {
public:
    frmYumorinBuffer();
    platform::PictureBox picEffect{this, "picEffect"};
    platform::PictureBox picEffectMask{this, "picEffectMask"};
};

// Polls the voice ("status wavefiles mode", stopping and closing it once stopped, closing it when
// the status fails) until it has ended; between two polls it processes pending events and, with
// SideFigureFlag 1, moves ペルノ (AnimateSideFigure, then 50 ms), otherwise pauses 10 ms.
void WaitVoiceEnd();
// Frame `frame` of figure `sheet` into the off-screen picture at (x, y), with its mask; no events.
void DrawSprite60(std::int32_t x, std::int32_t y, std::int16_t sheet, std::int16_t frame);
// Processes pending events, then a full frame: ペルノ in frame 1 at her place, フィッカ in the air
// (frame 0) at (x, y).
void DrawJumpFrame(std::int32_t x, std::int32_t y);
// ペルノ in her next frame (2, 3, 2, ...), redrawn in her 60x120 area of the screen only.
void AnimateSideFigure();

// One whole story; called by the frame's loop.
void RunScene();
void PlayEndingA();
void PlayEndingB();

saver_frame::SaverProfile MakeProfile();
void InstallPictures();
// For tests: the next use of the picture form makes a new one; the module state starts afresh.
void NewBufferForTests();

}  // namespace yumorin
