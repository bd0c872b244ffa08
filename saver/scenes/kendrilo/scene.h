#pragma once
// ケンドリロ, the sword saver: on a full-screen wallpaper ザビナ walks in from the right, swings
// her sword and speaks; the screen is cut along the diagonal from its top-right corner, the part
// left of the cut slides away along it while the next wallpaper shows through; she strikes three
// poses, speaks and walks out to the left; then the part right of the cut falls, faster and
// faster, and the next of the ten wallpapers fills the screen. There is no scene loop: a timer on
// the hidden picture form runs the scene 5 s after the window is shown, then 1 to 6 s after each
// scene.

#include <cstdint>
#include <string_view>

#include "saver/frame/frame.h"

namespace kendrilo {

inline constexpr const char* kTitle = "ケンドリロ";
inline constexpr const char* kSaverKey = "TAVISCR2";

inline constexpr int kWallpapers = 10;
// ザビナ's strip: 8 frames of 180x120, her top edge always at row 320 of the screen.
inline constexpr int kFrameWidth = 180, kFrameHeight = 120, kFigureTop = 320;
enum Frame : std::int16_t {
    kWalk0 = 0, kWalk1 = 1,              // walking (also the first frame of the swing)
    kSwingLevel = 2, kSwingDown = 3,
    kSwingEnd = 4,                       // the end of the swing, held during the cut
    kSalute = 5, kShoulder = 6, kLowered = 7,  // the three poses after the cut
};
// The shortest pause between two presents of the slide, so that it is seen band by band.
inline constexpr int kSlideHoldMs = 4;

// The hidden picture form: the ten wallpapers, the strip and its mask, the off-screen picture,
// the cut wallpaper and the timer that runs the scene.
class frmKendriloBuffer : public saver_frame::frmImageBuffer {
public:
    frmKendriloBuffer();
    platform::ControlArray<platform::PictureBox> picScreenBuffer{this, "picScreenBuffer"};
    platform::PictureBox picWallBuffer{this, "picWallBuffer"};
    platform::TimerControl Timer1{this, "Timer1"};

private:
    void Timer1_Timer();
};

// The screen size the wallpaper boxes are given at load; every scene sets it to 640x480 again.
extern std::int32_t ScreenWidth, ScreenHeight;
// The wallpaper the next scene starts on, 0 to 9.
extern std::int16_t WallpaperIndex;

// ScreenWidth and ScreenHeight from the desktop, then SizeScreenBuffers.
void GetScreenSize();
// Every wallpaper box to the screen size; WallpaperIndex back to 0.
void SizeScreenBuffers();

// The sound call alone (and the no-default flag: a missing file stays silent, and takes no time
// when played synchronously): no events are processed before or after it.
void PlayWave(std::string_view fileName, std::int16_t flags);
// Wait: the frame's, processing events before each tenth of a second.

// One complete story; the timer's event calls it. It tells the scene observer of every picture as
// Background (file: the picture it starts from, "picScreenBuffer(k)" or "picWallBuffer"), Sprite
// and Present, of every step of the fall as one WindowCopy (amount: the step), and of its pauses,
// sounds and the timer's intervals.
void RunScene();
// The cut with the figure at (x, y) in strip frame `frame`: the slide, then the cut wallpaper.
void SlashEffect(std::int32_t x, std::int32_t y, std::int16_t frame);
// picWallBuffer: wallpaper nxt left of the cut, cur right of it.
void BuildCutWallpaper(std::int16_t cur, std::int16_t nxt);
// The fall of the part right of the cut, straight onto the window.
void WipeToNextWallpaper();

// The next scene's interval for a random number r in [0, 1): (r x 5 + 1) x 1000 ms, rounded.
int NextInterval(double r);

saver_frame::SaverProfile MakeProfile();
void InstallPictures();
void NewBufferForTests();

}  // namespace kendrilo
