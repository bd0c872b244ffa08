#pragma once
// The bath clock's stage: a heroine arrives in the bath, takes three places one after another
// while switching between two poses and speaking, says goodbye and leaves; then the next one
// comes. One such period lasts 5, 10, 20 or 60 minutes (RepeatIndex 0 to 3).

#include <array>
#include <cstdint>
#include <string>

namespace lumasol::mdlAnime {

inline constexpr int kStageWidth = 212;
inline constexpr int kStageHeight = 100;
inline constexpr int kFigureWidth = 60;
// Where the heroine stands in scenes 1, 2 and 3.
inline constexpr int kScenePlace[4] = {0, 35, 76, 117};

// The scene voices: heroine c owns "0202.wav" + 5 c to "0206.wav" + 5 c; slot 0 is spoken on
// arrival, slots 1 to 3 at the start of scenes 1 to 3, slot 4 at the farewell.
inline std::array<std::array<std::string, 5>, 5> SceneVoices;
void InitSceneVoices();

// The frame that scenes 1 to 3 show (0 at start).
inline std::int16_t BathPose = 0;

// The scene (0 to 4) of this minute for the period setting; -1 for a setting out of range.
int SceneOfMinute(int repeatIndex, int minute);

// Maps the current minute to a scene and plays it: scenes 0 and 4 once per period, scenes 1 to 3
// with their voice once and then again at every call while their minutes last.
void ScheduleScene();
void PlayScene(int scene);
// Draws frame k of the current heroine at (x, 0) of the stage, repairing t columns to its left.
void DrawStageFigure(int x, int frame, int trail);
// n times: pending events, the digits, 100 ms of sleep.
void WaitUpdatingClock(int n);
// The empty bath again.
void ClearStage();
// Chooses the next heroine among the enabled ones (never the same one when two or more are
// enabled); with reset, a change of heroine clears the scene marks. Nothing with none enabled.
void PickCharacter(bool reset);

}  // namespace lumasol::mdlAnime
