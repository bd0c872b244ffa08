#pragma once
// mdlAnime: the stage. The heroine's choice, and the scene scheduler that the 100 ms tick calls.

namespace tessavel::mdlAnime {

// PreviousHeroine takes CurrentHeroine; CurrentHeroine becomes a random enabled heroine other
// than her (the only enabled one when there is one). With reset, every scene mark is cleared.
void PickCharacter(bool reset);

// Plays the scene of the current quarter of the period once (the stage's scenes come with the
// stage animation; until then the stage keeps its background picture).
void ScheduleScene();

}  // namespace tessavel::mdlAnime

namespace tessavel {
using mdlAnime::PickCharacter;
using mdlAnime::ScheduleScene;
}  // namespace tessavel
