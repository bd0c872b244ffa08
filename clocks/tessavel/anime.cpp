/*
 * Draws the clock's stage: each scene is a list of frames, each frame a list of draw steps
 * (sliding doors and masked heroine sprites over the background), composed in the window's
 * off-screen picture and then copied to the visible stage. ScheduleScene maps the current minute
 * to a scene through RepeatIndex and plays it once; PlayScene runs all its frames in one call,
 * sleeping between them and speaking the time in scene 0. PickCharacter chooses the heroines, and
 * the shared state CurrentHeroine, PreviousHeroine and ScenePlayed ties the three together. The
 * single-step draw functions work on the same off-screen picture and show nothing until
 * PresentStage.
 */
#include "clocks/tessavel/anime.h"

#include <utility>

#include "clocks/shared/clock_state.h"
#include "clocks/shared/clock_voice.h"
#include "clocks/tessavel/program.h"
#include "clocks/tessavel/variant.h"
#include "platform/gfx/raster.h"
#include "platform/time/clock.h"
#include "platform/time/random.h"
#include "voice/voice.h"

namespace tessavel::mdlAnime {

using platform::BitBlt;
using platform::Picture;
using platform::RasterOp;

namespace {

// Background copies and the final copy to the visible stage both use this size.
constexpr int kStageWidth = 178;
constexpr int kStageHeight = 137;
constexpr int kSpriteWidth = 60;
constexpr int kSpriteHeight = 120;
constexpr int kDoorWidth = 83;
constexpr int kDoorHeight = 126;
// The second door never moves: Fixed() always draws it at this x.
constexpr int kFixedDoorX = 128;

void BlitBackground(Picture& buffer, const Picture& background) {
    BitBlt(buffer, 0, 0, kStageWidth, kStageHeight, background, 0, 0, RasterOp::SrcCopy);
}

// The sprite strip rule: the mask erases the figure's place, the figure on white is XORed in,
// and every pixel outside the figure stays as it was.
void BlitSprite(Picture& buffer, const Picture& strip, const Picture& mask, int x, int y, int w, int h, int frame) {
    // The frame picks a column of the strip: source x is frame times w, so frame 4 at width 60
    // reads from x 240.
    BitBlt(buffer, x, y, w, h, mask, frame * w, 0, RasterOp::SrcErase);
    BitBlt(buffer, x, y, w, h, strip, frame * w, 0, RasterOp::SrcInvert);
}

void BlitDoor(Picture& buffer, const Picture& door, int x, int y, int w, int h) {
    BitBlt(buffer, x, y, w, h, door, 0, 0, RasterOp::SrcCopy);
}

// Builders of a scene's frames.
DrawStep Sprite(std::int16_t c, int x, int y, int f) { return {DrawStep::Sprite, c, x, y, std::int16_t(f)}; }
// Door 0 is the moving door; only its x changes from frame to frame.
DrawStep Door(int x) { return {DrawStep::Door, 0, x, 0, 0}; }
DrawStep Fixed() { return {DrawStep::Door, 1, kFixedDoorX, 0, 0}; }

// from, from + step ... to (inclusive).
template <class F>
void Range(int from, int to, int step, F each) {
    // Counts up for a positive step and down for a negative one; to is reached only when the step
    // divides the distance, as in Range(50, 120, 7), which gives the eleven values 50, 57 ... 120.
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) each(v);
}

const Picture& Source(const platform::PictureBox& box) { return box.Canvas(); }

// The art holds pointers into the window's own pictures, so it is used only while that window
// lives, as in one PlayScene call.
StageArt WindowArt(const frmClock& f) {
    StageArt art;
    art.background = &Source(f.picBG);
    for (int i = 0; i < 2; ++i) art.doors[i] = &Source(f.picShouji[i]);
    for (int c = 0; c < kHeroineCount; ++c) {
        art.sprites[c] = &Source(f.picChar[c]);
        art.masks[c] = &Source(f.picCharMask[c]);
    }
    return art;
}

bool ValidHeroine(int c) { return c >= 0 && c < kHeroineCount; }

}  // namespace

// Three bands of hours, before 8, 8 to 15 and from 16 on, each giving the strip frames used for
// the arriving and the changed look.
Outfits OutfitsOfHour(int hour) {
    if (hour < 8) return {6, 0};
    if (hour < 16) return {0, 3};
    return {3, 6};
}

// Each period cycles through scenes 0 to 3: minute 37 gives scene 1 for index 0 (37 % 4), scene 0
// for index 1 (37 % 12 is 1, divided by 3), scene 3 for index 2 and scene 2 for index 3 (37 / 15).
int SceneOfMinute(int repeatIndex, int m) {
    switch (repeatIndex) {
        case 0: return m % 4;
        case 1: return (m % 12) / 3;
        case 2: return (m % 20) / 5;
        case 3: return m / 15;
        default: return -1;
    }
}

// Steps are drawn in order, so an earlier step lies under later ones: a sprite listed before the
// doors stands behind them in the doorway, a sprite listed after them stands in front.
std::vector<SceneFrame> SceneFrames(int scene, std::int16_t cur, std::int16_t prev, Outfits o) {
    std::vector<SceneFrame> frames;
    auto add = [&](std::vector<DrawStep> steps) -> SceneFrame& {
        frames.push_back(SceneFrame{std::move(steps)});
        return frames.back();
    };
    const int A = o.arrival, C = o.changed;
    switch (scene) {
        case 0:
            // The doors open with the heroine in the doorway behind them; she speaks the time,
            // steps down, the doors close behind her and she walks to the right in front.
            Range(50, 120, 7, [&](int d) { add({Sprite(cur, 59, 1, C + 1), Door(d), Fixed()}); });
            {
                // The doors have stopped at 127, wide open: the pause, the spoken time and the
                // pause after it all fall on this one frame.
                SceneFrame& f = add({Sprite(cur, 59, 1, C), Door(127), Fixed()});
                f.pauseAfter = 500;
                f.speakTime = true;
                f.speakPause = 500;
            }
            Range(1, 21, 4, [&](int y) { add({Sprite(cur, 59, y, C), Door(127), Fixed()}); });
            Range(120, 50, -7, [&](int d) { add({Door(d), Fixed(), Sprite(cur, 59, 21, C)}); });
            Range(59, 119, 5, [&](int x) { add({Door(50), Fixed(), Sprite(cur, x, 21, C)}); });
            break;
        case 1:
            // A new heroine comes in from the left; the one before stands at the right.
            Range(-61, -1, 5, [&](int x) { add({Door(50), Fixed(), Sprite(prev, 119, 21, C), Sprite(cur, x, 21, A)}); });
            break;
        case 2:
            // The heroine before leaves to the right.
            Range(119, 179, 5, [&](int x) { add({Door(50), Fixed(), Sprite(cur, -1, 21, A), Sprite(prev, x, 21, C)}); });
            // The last frame leaves out the heroine before, so she is gone from the stage.
            add({Door(50), Fixed(), Sprite(cur, -1, 21, A)}).pauseAfter = 0;
            break;
        case 3:
            // She walks to the door, it opens, she steps into the doorway and it closes in front
            // of her.
            Range(-1, 59, 5, [&](int x) { add({Door(50), Fixed(), Sprite(cur, x, 21, A)}); });
            Range(50, 120, 7, [&](int d) { add({Door(d), Fixed(), Sprite(cur, 64, 21, A + 2)}); });
            // The walk from -1 to 59 in steps of 5 fills frames 0 to 12, so frame 13 is the first
            // frame of the door opening: the pause comes just before it starts.
            frames[13].pauseBefore = 500;
            Range(21, 1, -4, [&](int y) { add({Door(120), Fixed(), Sprite(cur, 64, y, A + 2)}); });
            // The door opening adds eleven frames (50 to 120 by 7), so frame 24 is her first step
            // up into the doorway.
            frames[24].pauseBefore = 500;
            Range(120, 50, -7, [&](int d) { add({Sprite(cur, 64, 1, A + 2), Door(d), Fixed()}); });
            break;
        default:
            break;
    }
    return frames;
}

// The background is copied first, which wipes the previous frame; a step whose door or heroine
// index is out of range, or whose picture is missing, is skipped.
void ComposeFrame(const StageArt& art, Picture& buffer, const SceneFrame& frame) {
    if (art.background) BlitBackground(buffer, *art.background);
    for (const DrawStep& s : frame.steps) {
        if (s.kind == DrawStep::Door) {
            if (s.who >= 0 && s.who < 2 && art.doors[s.who])
                BlitDoor(buffer, *art.doors[s.who], s.x, s.y, kDoorWidth, kDoorHeight);
        } else if (ValidHeroine(s.who) && art.sprites[s.who] && art.masks[s.who]) {
            BlitSprite(buffer, *art.sprites[s.who], *art.masks[s.who], s.x, s.y, kSpriteWidth, kSpriteHeight, s.frame);
        }
    }
}

void ClearStage() {
    frmClock& f = ClockWindow();
    // Like the two draw functions below, this writes only to the off-screen picture; nothing shows
    // until PresentStage.
    BlitBackground(f.picOffScreen.Canvas(), Source(f.picBG));
}

void DrawMaskedSprite(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int16_t c,
                      std::int16_t frame) {
    if (!ValidHeroine(c)) return;
    frmClock& f = ClockWindow();
    BlitSprite(f.picOffScreen.Canvas(), Source(f.picChar[c]), Source(f.picCharMask[c]), x, y, w, h, frame);
}

void DrawSlidingDoor(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int16_t door) {
    if (door < 0 || door > 1) return;
    frmClock& f = ClockWindow();
    BlitDoor(f.picOffScreen.Canvas(), Source(f.picShouji[door]), x, y, w, h);
}

void PresentStage() {
    frmClock& f = ClockWindow();
    // The finished frame is copied whole, so the stage never shows a half-drawn frame.
    BitBlt(f.picAnimeStage.Canvas(), 0, 0, kStageWidth, kStageHeight, Source(f.picOffScreen), 0, 0, RasterOp::SrcCopy);
    f.picAnimeStage.Refresh();
}

// PreviousHeroine always takes the old current one; with no heroine enabled CurrentHeroine stays
// as it was, so both end equal.
void PickCharacter(bool reset) {
    std::vector<std::int16_t> enabled;
    for (std::int16_t i = 0; i < kHeroineCount; ++i) {
        if (HeroineEnabled[i]) enabled.push_back(i);
    }
    platform::Randomize();
    PreviousHeroine = CurrentHeroine;
    if (!enabled.empty()) {
        std::int16_t candidate;
        do {
            platform::Randomize();
            candidate = enabled[platform::RandomBelow(int(enabled.size()))];
        } while (candidate == PreviousHeroine && enabled.size() > 1);
        CurrentHeroine = candidate;
    }
    // Clearing ScenePlayed lets the scene of the current minute play again at the next check.
    if (reset) ScenePlayed = {};
}

void InitSceneVoices() {
    for (int c = 0; c < kHeroineCount; ++c)
        for (int k = 0; k < 5; ++k) SceneVoices[c][k] = mdlClnVoice::VoiceFileName(202 + 5 * c + k);
}

void ScheduleScene() {
    // A scene keeps its number for every minute of its band, and ScenePlayed lets it play only
    // once in that band.
    const int scene = SceneOfMinute(RepeatIndex, platform::Now().minute);
    if (scene < 0) return;
    if (!ScenePlayed[scene]) PlayScene(scene);
}

void PlayScene(int scene) {
    // Only this scene stays marked, so it plays again when the schedule comes back to it after
    // another scene.
    for (int i = 0; i < 5; ++i) ScenePlayed[i] = (i == scene);
    const Outfits outfits = OutfitsOfHour(platform::Now().hour);
    // Only scene 1 brings in a new heroine: the one chosen enters from the left while the one
    // before stands at the right.
    if (scene == 1) PickCharacter(false);
    frmClock& f = ClockWindow();
    const StageArt art = WindowArt(f);
    // The frames run one after another inside this call, with their sleeps and the spoken time, so
    // the caller waits until the scene is over.
    for (const SceneFrame& frame : SceneFrames(scene, CurrentHeroine, PreviousHeroine, outfits)) {
        if (frame.pauseBefore > 0) platform::Sleep(frame.pauseBefore);
        ComposeFrame(art, f.picOffScreen.Canvas(), frame);
        PresentStage();
        if (frame.pauseAfter > 0) platform::Sleep(frame.pauseAfter);
        if (frame.speakTime) {
            SpeakTime(CurrentHeroine);
            if (frame.speakPause > 0) platform::Sleep(frame.speakPause);
        }
    }
}

}  // namespace tessavel::mdlAnime
