#pragma once
// mdlAnime: the stage. A room with a pair of sliding doors, in front of which the heroines
// appear, speak the time, leave, and go behind the doors to change clothes. The stage runs in
// periods of 4, 12, 20 or 60 minutes cut into four quarters; at the start of each quarter one
// scene plays once. Every frame is composed in picOffScreen and then copied to the stage.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/picture.h"

namespace tessavel::mdlAnime {

// ---- Scenes as data: what each frame draws, in order, and the pauses around it.

struct DrawStep {
    enum Kind : std::uint8_t { Sprite, Door } kind = Sprite;
    std::int16_t who = 0;  // Sprite: heroine; Door: door index (0 moving, 1 fixed)
    int x = 0, y = 0;
    std::int16_t frame = 0;  // Sprite: frame of the strip
};

struct SceneFrame {
    std::vector<DrawStep> steps;
    int pauseBefore = 0;   // ms slept before the frame is composed
    int pauseAfter = 50;   // ms slept after it is shown (0: none)
    bool speakTime = false;  // after pauseAfter: the time is spoken, then speakPause ms slept
    int speakPause = 0;
};

// The outfits of a scene that starts in this hour: the one a heroine arrives in and the one she
// wears after changing behind the doors.
struct Outfits {
    std::int16_t arrival;
    std::int16_t changed;
};
Outfits OutfitsOfHour(int hour);

// The scene (0 to 3) of this minute for the period setting, -1 for none.
int SceneOfMinute(int repeatIndex, int minute);

// The frames of scene s with the heroines cur (on stage) and prev (the one before).
std::vector<SceneFrame> SceneFrames(int scene, std::int16_t cur, std::int16_t prev, Outfits outfits);

// The stage's pictures, for composing a frame without the window.
struct StageArt {
    const platform::Picture* background = nullptr;       // 178 x 137
    std::array<const platform::Picture*, 2> doors{};     // moving, fixed
    std::array<const platform::Picture*, 5> sprites{};   // 540 x 120 strips
    std::array<const platform::Picture*, 5> masks{};
};
// ClearStage and the frame's drawing steps into buffer.
void ComposeFrame(const StageArt& art, platform::Picture& buffer, const SceneFrame& frame);

// ---- The routines of the stage (on the clock window's pictures).

void ClearStage();
void DrawMaskedSprite(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int16_t heroine,
                      std::int16_t frame);
void DrawSlidingDoor(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int16_t door);
void PresentStage();

// PreviousHeroine takes CurrentHeroine; CurrentHeroine becomes a random enabled heroine other
// than her (the only enabled one when there is one). With reset, every scene mark is cleared.
void PickCharacter(bool reset);

// The scene voices: heroine c owns "0202.wav" + 5 c to "0206.wav" + 5 c.
inline std::array<std::array<std::string, 5>, 5> SceneVoices;
void InitSceneVoices();

// Plays the scene of the current quarter of the period if it has not played in this period.
void ScheduleScene();
// Marks scene s as the one played, then plays it frame by frame; returns when it is over.
void PlayScene(int scene);

}  // namespace tessavel::mdlAnime

namespace tessavel {
using mdlAnime::PickCharacter;
using mdlAnime::ScheduleScene;
}  // namespace tessavel
