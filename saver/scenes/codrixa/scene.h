#pragma once
// コドリクサ, the hacking saver: in front of a wooden house front フィッカ types on a keyboard
// while ルッカ in her beret watches; typing sounds, then twelve spoken lines with talking mouths,
// a moment of black, and the story starts again. The same story every time.

#include <cstdint>

#include "saver/frame/frame.h"

namespace codrixa {

inline constexpr const char* kTitle = "コドリクサ";
inline constexpr const char* kSaverKey = "TAVISCR6";

// Where the two figures stand in the scene box, and their frame size.
inline constexpr int kHackerX = 70, kGirlX = 230, kFigureY = 130;
inline constexpr int kFigureWidth = 60, kFigureHeight = 120;
inline constexpr std::int16_t kHackerSheet = 0, kGirlSheet = 1;

// The hidden picture form: background, the two sheets and their masks, the off-screen picture.
class frmCodrixaBuffer : public saver_frame::frmImageBuffer {
public:
    frmCodrixaBuffer();
};

// One complete story (about 22 s plus the voices); returns to the frame, which calls it again.
void RunScene();

// The saver's constants for the frame.
saver_frame::SaverProfile MakeProfile();
// Pictures by name ("frmImageBuffer.picChar#1", "frmPreview.picPreview#0") from the compiled-in
// set, or from a hand-made file beside the program.
void InstallPictures();
// For tests: the next use of the picture form makes a new one.
void NewBufferForTests();

}  // namespace codrixa
