#pragma once
// The suite's places as full-screen scenes: night scenes in deep blue and warm-lit rooms, drawn
// at any size (laid out on a 640x480 plan and scaled, without anti-aliasing), each within a
// palette of 16 colours. The sword saver's wallpapers and the wallpaper changer's come from here.
#include <QColor>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

namespace scenes {

// The two palettes: every scene uses only the colours of its own.
extern const std::vector<QColor> kNight;
enum Night { kSky0, kSky1, kSky2, kSky3, kMoon, kMoonShade, kStar, kSil0, kSil1, kSil2, kSil3, kLamp, kLampShade,
             kRim, kRimHi, kRed };
extern const std::vector<QColor> kWarm;
enum Warm { kOutline, kWood0, kWood1, kWood2, kWood3, kPaper, kPaperShade, kMat, kMatLine, kHeri, kGlow, kLampBody,
            kQuilt, kQuiltPattern, kNightOut, kTile };

// Every pixel to the nearest colour of the palette.
QImage Quantize(const QImage& img, const std::vector<QColor>& palette);

// A little generator of its own, so every scene is the same at every build.
struct Dice {
    std::uint32_t s;
    int Below(int n) {
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % std::uint32_t(n));
    }
};

enum class Scene {
    // the sword saver's ten, in its order
    Town,        // a town's roofs under the moon, a few windows still lit
    TatamiRoom,  // a tatami room lit by a lamp, shoji along the back
    ShrineGate,  // a shrine gate at night, a stone lantern lit beside the path
    Bath,        // the bath, its wooden tub and steam, a small lamp on the wall
    Bamboo,      // a bamboo grove by moonlight
    Study,       // a study, a low table under a quilt, books and the lamp
    Bridge,      // a wooden bridge over a night river, the moon in the water
    Veranda,     // a veranda with paper lanterns, the garden dark beyond it
    Mountains,   // mountains under a sky full of stars
    StageRoom,   // the stage room of the dress-up clock, shoji half open onto the night
    // more places of the suite
    SeaShore,     // a beach under the moon, the sea calm, where the turtle walks
    SnowyStreet,  // a snowy lane at night, lit windows and a street lamp
    HackerRoom,   // a room at night, the desk with its glowing screen, a window onto the town
    Fireflies,    // a meadow by a pond, fireflies over the grass
    Festival,     // a summer festival at night, lanterns on a string, the stalls
    TiledBath,    // the bath clock's bath: blue tiles, the wooden tub, steam
};
inline constexpr int kSceneCount = 16;

// Whether the scene is a night scene (kNight) or a room (kWarm).
bool IsNight(Scene s);
const std::vector<QColor>& Palette(Scene s);

// The scene at `size` (any size of 4:3), quantized to its palette; `mirrored` left to right.
QImage Draw(Scene s, QSize size, bool mirrored = false);

}  // namespace scenes
