#pragma once
// ペスティヴォ, the nuisance saver: in a room of paper doors and straw mats a young woman and a
// young man study at a low table, while フィッカ hops through, more to their annoyance each
// time, then runs in, laughs and talks, and runs off; the two go back to their books. The same
// story every time.

#include <cstdint>

#include "saver/frame/frame.h"

namespace pestivo {

inline constexpr const char* kTitle = "ペスティヴォ";
inline constexpr const char* kSaverKey = "TAVISCR5";

// Sheet 0, フィッカ: 6 frames of 100x120; sheet 1, the pair with their low table: 6 frames of
// 180x120, always at (100, 110) of the scene box.
inline constexpr std::int16_t kFikkaSheet = 0, kPairSheet = 1;
inline constexpr int kFikkaWidth = 100, kPairWidth = 180, kFigureHeight = 120;
inline constexpr int kPairX = 100, kPairY = 110;

// The hop paths: 4 paths of at most 29 steps, each step the place of フィッカ's frame in the
// scene box and the pause after its picture.
struct HopStep {
    std::int32_t x = 0, y = 0, pause = 0;
};
inline constexpr int kHopPaths = 4, kHopSteps = 29;
extern HopStep HopPathTable[kHopPaths][kHopSteps];
inline constexpr int kHopPathLength[kHopPaths] = {29, 27, 24, 8};
// Fills HopPathTable (once, at the saver window's load).
void BuildHopPaths();

// The hidden picture form: the room, the two sheets with their masks, the off-screen picture
// (380x230).
class frmPestivoBuffer : public saver_frame::frmImageBuffer {
public:
    frmPestivoBuffer();
};

// One complete story (about 35 s plus the voices); returns to the frame, which calls it again.
void RunScene();

saver_frame::SaverProfile MakeProfile();
void InstallPictures();
void NewBufferForTests();

}  // namespace pestivo
