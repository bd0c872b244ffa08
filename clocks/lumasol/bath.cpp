/*
 * Runs the bath stage, one tick at a time. ScheduleScene maps the current minute to one of five
 * scenes by the period setting, and PlayScene draws that scene and starts its voice. ScenePlayed
 * marks which scene ran last, so arrival and farewell play once per period while scenes 1 to 3 are
 * drawn again on every tick, swapping BathPose between two frames. DrawStageFigure lays one figure
 * frame over the saved bath background in an off-screen picture, then copies the result to the
 * stage. After the farewell, PickCharacter chooses the next heroine. InitSceneVoices must fill the
 * voice names before any scene speaks.
 */
#include "clocks/lumasol/bath.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "clocks/lumasol/program.h"
#include "clocks/shared/clock_display.h"
#include "clocks/shared/clock_state.h"
#include "clocks/shared/clock_voice.h"
#include "platform/forms/application.h"
#include "platform/gfx/raster.h"
#include "platform/time/clock.h"
#include "platform/time/convert.h"
#include "platform/time/random.h"
#include "voice/voice.h"

namespace lumasol::mdlAnime {

using platform::BitBlt;
using platform::RasterOp;
using clocks::CurrentHeroine;
using clocks::ScenePlayed;

namespace {

// Scene voice slot k (0 to 4) of the current heroine: 0 arrival, 1 to 3 the scenes of the
// three places, 4 farewell. flags 1 starts it and returns; 0 returns when it has ended.
void SceneVoice(int slot, std::int16_t flags) {
    // A heroine index outside 0 to kHeroineCount - 1 plays nothing, so a bad CurrentHeroine stays
    // silent.
    const int c = CurrentHeroine;
    if (c < 0 || c >= clocks::kHeroineCount) return;
    clocks::PlayClockSound(clocks::mdlClockVoice::VoiceFolder + SceneVoices[c][slot], flags);
}

}  // namespace

// Fills the names that SceneVoice reads, so it must run before any scene speaks. For example,
// heroine 2, slot 3 takes file number 202 + 10 + 3 = 215.
void InitSceneVoices() {
    for (int c = 0; c < clocks::kHeroineCount; ++c)
        for (int k = 0; k < 5; ++k) SceneVoices[c][k] = mdlClnVoice::VoiceFileName(202 + 5 * c + k);
}

// Each setting splits its period into five spans. Setting 0 gives every scene one minute; setting
// 1 splits 10 minutes as 2, 2, 3, 2, 1; setting 2 splits 20 as 5, 5, 5, 4, 1; setting 3 splits the
// hour as 15, 15, 20, 9, 1. Minute 37 with setting 2 gives r = 17, which is past 15 and under 19,
// so scene 3.
int SceneOfMinute(int repeatIndex, int m) {
    switch (repeatIndex) {
        case 0: return m % 5;
        case 1: {
            static constexpr int kTen[10] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 4};
            return kTen[m % 10];
        }
        case 2: {
            const int r = m % 20;
            return r < 15 ? r / 5 : (r < 19 ? 3 : 4);
        }
        case 3: return m < 15 ? 0 : m < 30 ? 1 : m < 50 ? 2 : m < 59 ? 3 : 4;
        default: return -1;
    }
}

void ScheduleScene() {
    const int scene = SceneOfMinute(clocks::RepeatIndex, platform::Now().minute);
    switch (scene) {
        case 0:
            // A scene's mark stays set until PlayScene starts another, so scene 0 of a new period
            // runs again only because a later scene cleared mark 0.
            if (!ScenePlayed[0]) {
                ClearStage();
                PlayScene(0);
            }
            break;
        case 1:
        case 2:
        case 3:
            if (!ScenePlayed[scene]) {
                // Scene 1 starts the 1/2 pose pair and scene 3 the 3/4 pair; scene 2 goes on from
                // wherever scene 1 left the pose.
                if (scene == 1) BathPose = 1;
                if (scene == 3) BathPose = 3;
                ClearStage();
                // Flag 1 starts the voice without waiting, so the first pose is drawn while it
                // speaks.
                SceneVoice(scene, 1);
            }
            PlayScene(scene);
            break;
        case 4:
            if (!ScenePlayed[4]) {
                ClearStage();
                PlayScene(4);
                // Reset is false here, so mark 4 stays set for the new heroine and the farewell
                // does not play again in the rest of its minute.
                PickCharacter(false);
            }
            break;
        default:
            break;
    }
}

void PlayScene(int scene) {
    // Leaves exactly one mark set, the one for this scene.
    for (int i = 0; i < 5; ++i) ScenePlayed[i] = (i == scene);
    switch (scene) {
        case 0:
            // x runs -60, -56, ... 8: 18 steps of 4 columns, about 0.9 s, with a trail of 4 that
            // repaints the columns the last step left.
            for (int x = -60; x <= 10; x += 4) {
                DrawStageFigure(x, 0, 4);
                platform::Sleep(50);
            }
            SceneVoice(0, 1);
            break;
        case 1:
        case 2:
        case 3:
            platform::DoEvents();
            DrawStageFigure(kScenePlace[scene], BathPose, 0);
            // Holds this pose about 1 s while the digits keep running; the pose flips afterwards,
            // so the next tick draws the other frame.
            WaitUpdatingClock(10);
            if (scene == 3) {
                BathPose = BathPose == 3 ? 4 : 3;
            } else {
                BathPose = BathPose == 1 ? 2 : 1;
            }
            break;
        case 4:
            DrawStageFigure(152, 5, 0);
            // Flag 0 waits for the farewell to be heard out before the walk off.
            SceneVoice(4, 0);
            platform::Sleep(1000);
            // 21 steps from 152 to 232 take the figure past the right edge of the 212-column
            // stage.
            for (int x = 152; x <= 232; x += 4) {
                DrawStageFigure(x, 5, 4);
                platform::Sleep(50);
            }
            break;
        default:
            break;
    }
}

void DrawStageFigure(int x, int frame, int trail) {
    const int c = CurrentHeroine;
    if (c < 0 || c >= clocks::kHeroineCount || frame < 0 || frame > 5 || trail < 0) return;
    // Copies w columns of clean background from picScreenBuffer into the off-screen picture and
    // lays frame k's 60 columns from the mask strip, then the figure strip, over them. It then
    // puts the result on the stage at x - trail; the trail columns carry only background, so they
    // wipe out the edge the previous step left.
    frmImageBuffer& b = ImageBuffer();
    frmClock& f = ClockWindow();
    const int w = trail + kFigureWidth;
    platform::Picture& off = b.picOffScreen.Canvas();
    // Widens the off-screen picture when a trail asks for more columns than it has.
    if (off.Width() < w) off.Resize(w, kStageHeight);
    BitBlt(off, 0, 0, w, kStageHeight, std::as_const(b.picScreenBuffer).Canvas(), x - trail, 0, RasterOp::SrcCopy);
    const platform::PictureBox& mask = b.picCharMask[c];
    const platform::PictureBox& figure = b.picChar[c];
    BitBlt(off, trail, 0, kFigureWidth, kStageHeight, mask.Canvas(), kFigureWidth * frame, 0, RasterOp::SrcErase);
    BitBlt(off, trail, 0, kFigureWidth, kStageHeight, figure.Canvas(), kFigureWidth * frame, 0, RasterOp::SrcInvert);
    BitBlt(f.picAnimeStage.Canvas(), x - trail, 0, w, kStageHeight, std::as_const(b.picOffScreen).Canvas(), 0, 0,
           RasterOp::SrcCopy);
    f.picAnimeStage.Refresh();
}

void WaitUpdatingClock(int n) {
    for (int i = 0; i < n; ++i) {
        platform::DoEvents();
        clocks::UpdateClock();
        platform::Sleep(100);
    }
}

void ClearStage() {
    frmClock& f = ClockWindow();
    f.picAnimeStage.Cls();
    f.picAnimeStage.Refresh();
}

void PickCharacter(bool reset) {
    std::vector<std::int16_t> enabled;
    for (std::int16_t i = 0; i < clocks::kHeroineCount; ++i)
        if (clocks::HeroineEnabled[i]) enabled.push_back(i);
    if (enabled.empty()) return;
    const int n = int(enabled.size());
    platform::Randomize();
    const std::int16_t old = CurrentHeroine;
    // std::min keeps the index at n - 1 should n times Rnd reach n.
    auto draw = [&] { return enabled[std::min(n - 1, int(platform::Int(n * platform::Rnd())))]; };
    CurrentHeroine = draw();
    while (n > 1 && CurrentHeroine == old) CurrentHeroine = draw();
    if (reset && CurrentHeroine != old) ScenePlayed = {};
}

}  // namespace lumasol::mdlAnime
