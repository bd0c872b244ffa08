/*
 * Plays the bath story by composing each frame in the hidden form's off-screen picture and copying
 * it to the saver window, starting voices and sounds between frames. Compose paints the background
 * and then the sprites, and ToScreen or ToWindow copies part of the result to the window and
 * refreshes it; each step reports itself through TellScene. RunScene drives the story and then
 * calls one of the two endings. In its middle part SideFigureFlag makes the loops and WaitVoiceEnd
 * animate ペルノ in her own 60x120 area while narrow frames redraw only the left 230 columns. The
 * form is made lazily by the profile's imageBuffer hook.
 */
#include "saver/scenes/yumorin/scene.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "assets/yumorin_pictures.h"
#include "platform/gfx/raster.h"
#include "platform/saver/saver.h"
#include "platform/time/clock.h"
#include "saver/frame/scene.h"
#include "voice/voice.h"

namespace yumorin {

using namespace platform;
using namespace saver_frame;
using Kind = SceneCall::Kind;

std::int16_t SideFigureFlag = 0;
// Never reset by RunScene, so each pass continues the 2/3 alternation where the last one stopped;
// only NewBufferForTests sets it back to 0.
std::int16_t SideFigureFrame = 0;

namespace {

// Being consteval, each picture name is resolved through assets::CheckedPictureName against the
// kYumorin list while building, so only constant names can be passed.
consteval const char* Pic(const char* nameAndIndex) {
    return assets::CheckedPictureName(assets::lists::kYumorin, nameAndIndex);
}

// Created on the first imageBuffer call of the profile and reused afterwards; NewBufferForTests
// sets it to null so that the next call builds a new form.
frmYumorinBuffer* g_buffer = nullptr;

// Every sheet is a strip of 60x120 frames: width 480 holds frames 0 to 7, 300 holds 0 to 4 and 240
// holds 0 to 3.
ControlDef Sheet(const char* name, int index, int width, const char* picture) {
    return {.name = name, .index = index, .width = width, .height = kFrameHeight, .picture = picture,
            .autoRedraw = true};
}

// The effect pictures use index -1 and are reached through the members picEffect and
// picEffectMask, while the figure sheets are indexed by sheet number through picChar and
// picCharMask; picOffScreen has no picture and starts black.
const FormDef kBufferDef{
    .caption = "frmImageBuffer",
    .border = BorderStyle::None,
    .showInTaskbar = false,
    .width = 700,
    .height = 500,
    .controls =
        {
            {.name = "picBG", .width = kBoxWidth, .height = kBoxHeight, .picture = Pic("frmImageBuffer.picBG"),
             .autoRedraw = true},
            Sheet("picChar", 0, 480, Pic("frmImageBuffer.picChar#0")),
            Sheet("picChar", 1, 300, Pic("frmImageBuffer.picChar#1")),
            Sheet("picChar", 2, 300, Pic("frmImageBuffer.picChar#2")),
            Sheet("picChar", 3, 240, Pic("frmImageBuffer.picChar#3")),
            Sheet("picChar", 4, 240, Pic("frmImageBuffer.picChar#4")),
            Sheet("picChar", 5, 240, Pic("frmImageBuffer.picChar#5")),
            Sheet("picCharMask", 0, 480, Pic("frmImageBuffer.picCharMask#0")),
            Sheet("picCharMask", 1, 300, Pic("frmImageBuffer.picCharMask#1")),
            Sheet("picCharMask", 2, 300, Pic("frmImageBuffer.picCharMask#2")),
            Sheet("picCharMask", 3, 240, Pic("frmImageBuffer.picCharMask#3")),
            Sheet("picCharMask", 4, 240, Pic("frmImageBuffer.picCharMask#4")),
            Sheet("picCharMask", 5, 240, Pic("frmImageBuffer.picCharMask#5")),
            Sheet("picEffect", -1, 240, Pic("frmImageBuffer.picEffect")),
            Sheet("picEffectMask", -1, 240, Pic("frmImageBuffer.picEffectMask")),
            {.name = "picOffScreen", .width = kBoxWidth, .height = kBoxHeight, .autoRedraw = true,
             .backColor = {0, 0, 0}},
        },
};

// A sprite of a frame: figure `sheet` in frame `frame` at (x, y) of the box.
struct Spr {
    // Coordinates are in the off-screen picture, with (0, 0) at the box's top left; negative
    // values put a figure partly left of the box or above it, as in the jump arc.
    std::int32_t x, y;
    std::int16_t sheet, frame;
};

// The part (0, 0, w, h) of the off-screen picture to the window at (x, y), refreshed; no events.
// Every change of the window is refreshed at once, so only this part is compared with the screen.
void ToWindow(int x, int y, int w, int h) {
    TellScene({.kind = Kind::Present, .x = x, .y = y, .width = w, .height = h});
    auto& form = SaverForm();
    BitBlt(form.Canvas(), x, y, w, h, std::as_const(ImageBuffer().picOffScreen).Canvas(), 0, 0, RasterOp::SrcCopy);
    saver::RefreshWithin(form, {{x, y, w, h}});
}

// The off-screen picture, its part (0, 0, w, 240), to the box on the screen.
void ToScreen(int width) { ToWindow(kBoxX, kBoxY, width, kBoxHeight); }

// The background and the sprites into the off-screen picture (width 420 or 230), not shown.
void Compose(int width, std::initializer_list<Spr> sprites) {
    TellScene({.kind = Kind::Background});
    auto& ib = ImageBuffer();
    BitBlt(ib.picOffScreen.Canvas(), 0, 0, width, kBoxHeight, std::as_const(ib.picBG).Canvas(), 0, 0,
           RasterOp::SrcCopy);
    // Sprites are drawn in list order, so a later entry covers an earlier one where they overlap.
    for (const Spr& s : sprites) DrawSprite60(s.x, s.y, s.sheet, s.frame);
}

// A full frame and a narrow frame (the part right of x 230, where ペルノ stands, left alone).
void Full(std::initializer_list<Spr> sprites) {
    Compose(kBoxWidth, sprites);
    ToScreen(kBoxWidth);
}
void Narrow(std::initializer_list<Spr> sprites) {
    Compose(kNarrowWidth, sprites);
    ToScreen(kNarrowWidth);
}

using scene::Pause;

void Events() { DoEvents(); }

// "play and wait", "start", "sync" and "async" of the story.
void PlayAndWait(const char* file) {
    scene::PlayVoice(file);
    WaitVoiceEnd();
}
void Start(const char* file) { scene::PlayVoice(file); }
void Sync(const char* file) { scene::PlayWave(file, 0); }
void Async(const char* file) { scene::PlayWave(file, 1); }

// The standing groups.
constexpr Spr kFig2Standing{170, 65, 2, 1}, kFig1Standing{130, 65, 1, 1}, kFig3Standing{90, 55, 3, 1},
    kFig4Standing{50, 60, 4, 1};

// Figure 0 trembling at her place, ten times a second apart.
void Trembling() {
    // s flips sign on each step, so the offset (i % 3) * s runs 0, -1, 2, 0, 1, -2, ... and x
    // becomes 340, 339, 342, 340, 341, 338, ...
    int s = 1;
    for (int i = 0; i <= 9; ++i) {
        Events();
        // The pause comes before each frame, so the first trembling frame appears 1000 ms after
        // the call.
        Pause(1000);
        Full({{kSideX + (i % 3) * s, kSideY, 0, 6}});
        Pause(50);
        s = -s;
    }
}

}  // namespace

// Builds the whole form from kBufferDef, including the two effect pictures declared as members.
frmYumorinBuffer::frmYumorinBuffer() : frmImageBuffer(kBufferDef) {}

void DrawSprite60(std::int32_t x, std::int32_t y, std::int16_t sheet, std::int16_t frame) {
    TellScene({.kind = Kind::Sprite, .x = x, .y = y, .width = kFrameWidth, .height = kFrameHeight, .sheet = sheet,
               .frame = frame});
    auto& ib = ImageBuffer();
    // If either picture of the sheet is absent, nothing is drawn, but the observer has already
    // been told of the sprite.
    if (!ib.picChar.Exists(sheet) || !ib.picCharMask.Exists(sheet)) return;
    Picture& off = ib.picOffScreen.Canvas();
    // The source column is frame times 60; for example, frame 3 reads columns 180 to 239 of the
    // sheet and its mask.
    const int sx = kFrameWidth * frame;
    // The mask pass must come before the picture pass on the same rectangle; reversing them
    // changes what remains of the background.
    BitBlt(off, x, y, kFrameWidth, kFrameHeight, std::as_const(ib.picCharMask[sheet]).Canvas(), sx, 0,
           RasterOp::SrcErase);
    BitBlt(off, x, y, kFrameWidth, kFrameHeight, std::as_const(ib.picChar[sheet]).Canvas(), sx, 0,
           RasterOp::SrcInvert);
}

void DrawJumpFrame(std::int32_t x, std::int32_t y) {
    Events();
    Full({{kSideX, kSideY, 0, 1}, {x, y, 2, 0}});
}

void AnimateSideFigure() {
    // SideFigureFrame 0 (the fresh start) gives 2, so the frames run 2, 3, 2, 3, ...
    SideFigureFrame = SideFigureFrame == 2 ? 3 : 2;  // 0 and 3 become 2
    Events();
    auto& ib = ImageBuffer();
    // The corner of the off-screen picture is the work area: the next frame draws it anew.
    BitBlt(ib.picOffScreen.Canvas(), 0, 0, kFrameWidth, kFrameHeight, std::as_const(ib.picBG).Canvas(), kSideX,
           kSideY, RasterOp::SrcCopy);
    // The frame is drawn at the corner (0, 0) rather than at (340, 80), so that only this 60x120
    // corner needs to be copied.
    DrawSprite60(0, 0, 0, SideFigureFrame);
    // Box origin plus her place: (110 + 340, 120 + 80) = (450, 200) on the screen, copied from the
    // off-screen corner.
    ToWindow(kBoxX + kSideX, kBoxY + kSideY, kFrameWidth, kFrameHeight);
}

void WaitVoiceEnd() {
    // The voice player's poll sends exactly the commands of this wait: "status wavefiles mode";
    // on failure the error text and "close wavefiles"; once stopped "stop wavefiles" and "close
    // wavefiles".
    while (scene::IsVoicePlaying() == true) {
        Events();
        if (SideFigureFlag == 1) {
            AnimateSideFigure();
            // With the flag set, each poll is followed by one side frame and 50 ms, so frames keep
            // coming as long as the voice plays.
            Sleep(50);
        } else {
            // Until the voice's end, or input (taken at once), whichever comes first.
            mdlClnVoice::PauseForVoice(true);
        }
    }
}

void RunScene() {
    // 1. ペルノ slides in from the right.
    for (int x = 420; x >= kSideX; --x) {
        Full({{x, kSideY, 0, 0}});
        Pause(40);
        Events();
    }
    PlayAndWait("0456.wav");
    Pause(2000);
    PlayAndWait("0457.wav");
    Full({{kSideX, kSideY, 0, 1}});
    Async("0458.wav");
    // 7. フィッカ jumps in on an arc.
    static constexpr std::pair<int, int> kJump[] = {{-60, -120}, {-45, -113}, {-30, -105}, {-5, -90}, {20, -75},
                                                    {50, -65},   {85, -25},   {125, 20},   {160, 65}};
    // Nine points of the arc at 90 ms each; the first ones lie above the box and partly left of
    // it.
    for (const auto& [x, y] : kJump) {
        DrawJumpFrame(x, y);
        Pause(90);
    }
    Start("0459.wav");
    Full({{kSideX, kSideY, 0, 1}, kFig2Standing});
    Pause(500);
    // 10. From here ペルノ moves while voices play, and frames leave her side of the box alone.
    SideFigureFlag = 1;
    Events();
    Pause(2000);
    AnimateSideFigure();
    for (int x = -60; x <= -20; x += 4) {  // ルッカ wades in
        AnimateSideFigure();
        Events();
        Narrow({kFig2Standing, {x, 65, 1, 0}});
        Pause(50);
        Events();
    }
    WaitVoiceEnd();
    PlayAndWait("0460.wav");
    for (int i = 0; i < 3; ++i) {
        AnimateSideFigure();
        Pause(100);
        Events();
    }
    Start("0461.wav");
    for (int x = -20; x <= 128; x += 4) {
        AnimateSideFigure();
        Events();
        Narrow({kFig2Standing, {x, 65, 1, 0}});
        Pause(50);
    }
    WaitVoiceEnd();
    AnimateSideFigure();
    for (int x = -60; x <= -20; x += 4) {  // ティミ wades in
        AnimateSideFigure();
        Events();
        Narrow({kFig2Standing, kFig1Standing, {x, 60, 3, 0}});
        Pause(50);
    }
    PlayAndWait("0462.wav");
    Pause(300);
    Start("0463.wav");
    for (int x = -20; x <= 88; x += 4) {
        AnimateSideFigure();
        Events();
        Narrow({kFig2Standing, kFig1Standing, {x, 60, 3, 0}});
        Pause(50);
    }
    WaitVoiceEnd();
    Narrow({kFig2Standing, kFig1Standing, {90, 55, 3, 1}});
    Pause(50);
    PlayAndWait("0464.wav");
    PlayAndWait("0465.wav");
    // With the flag cleared, WaitVoiceEnd pauses instead of animating, and the Full frames below
    // draw ペルノ themselves in frames 4 and 5.
    SideFigureFlag = 0;
    // 26. ザビナ wades in.
    Start("0466.wav");
    // x runs -60 to 48 in 28 frames, and she then settles at (50, 60) in frame 1.
    for (int x = -60; x <= 48; x += 4) {
        Events();
        Full({{kSideX, kSideY, 0, 4}, kFig2Standing, kFig1Standing, kFig3Standing, {x, 65, 4, 0}});
        Pause(50);
    }
    WaitVoiceEnd();
    Sync("0467.wav");
    Full({{kSideX, kSideY, 0, 4}, kFig2Standing, kFig1Standing, kFig3Standing, {50, 60, 4, 1}});
    Pause(50);
    Sync("0468.wav");
    Pause(500);
    Sync("0469.wav");
    Pause(500);
    // 32. ユリス wades in.
    for (int x = -60; x <= -20; x += 4) {
        Events();
        Full({{kSideX, kSideY, 0, 5}, kFig2Standing, kFig1Standing, kFig3Standing, kFig4Standing, {x, 70, 5, 0}});
        Pause(50);
    }
    Sync("0470.wav");
    Pause(300);
    Start("0471.wav");
    for (int x = -20; x <= 20; x += 4) {
        Events();
        Full({{kSideX, kSideY, 0, 5}, kFig2Standing, kFig1Standing, kFig3Standing, kFig4Standing, {x, 70, 5, 0}});
        Pause(50);
    }
    WaitVoiceEnd();
    Pause(1000);
    Full({{kSideX, kSideY, 0, 5}, kFig2Standing, kFig1Standing, kFig3Standing, kFig4Standing, {20, 70, 5, 1}});
    Pause(50);
    Sync("0472.wav");
    Pause(1500);
    Sync("0473.wav");
    Pause(500);
    Sync("0474.wav");
    Pause(1000);
    Sync("0475.wav");
    Pause(2000);
    // 0471 is heard a second time, this time as a wave.
    Sync("0471.wav");
    // 39. One of the two endings, each with probability one half.
    scene::Randomize();
    // Rnd below 0.5 gives floor 0 and ending A; for example, 0.25 gives A and 0.75 gives 1, so B.
    if (int(std::floor(scene::Rnd() * 2)) == 0) PlayEndingA();
    else PlayEndingB();
    // The ending's last frame stays for 50 × 100 ms, then the window is cleared and stays black
    // for 20 × 100 ms, giving the loop two event points per second of each.
    for (int i = 0; i < 50; ++i) {
        Events();
        Pause(100);
    }
    scene::ClearWindow();
    for (int i = 0; i < 20; ++i) {
        Events();
        Pause(100);
    }
}

void PlayEndingA() {
    constexpr Spr kStays{kSideX, kSideY, 0, 5};
    constexpr Spr k5{20, 70, 5, 1};
    // ルッカ switches to frame 3 at her standing place before she leaves; each later list drops the
    // guests who have already left.
    Full({kStays, kFig2Standing, kFig3Standing, kFig4Standing, k5, {130, 65, 1, 3}});
    Pause(50);
    Start("0476.wav");
    Pause(750);
    for (int k = 0; k <= 47; ++k) {  // ルッカ leaves
        // For example, k = 47 gives x 130 − 188 = −58, and y reaches its cap of 90 from k = 25 on.
        Full({kStays, kFig2Standing, kFig3Standing, kFig4Standing, k5, {130 - 4 * k, std::min(65 + k, 90), 1, 3}});
        Pause(50);
    }
    WaitVoiceEnd();
    Full({kStays, kFig2Standing, kFig3Standing, kFig4Standing, {20, 70, 5, 2}});
    Pause(50);
    Start("0477.wav");
    for (int k = 0; k <= 40; ++k) {  // ユリス leaves
        Full({kStays, kFig2Standing, kFig3Standing, kFig4Standing, {20 - 2 * k, 70, 5, 2}});
        Pause(50);
    }
    WaitVoiceEnd();
    Pause(300);
    Full({kStays, kFig2Standing, kFig4Standing, {90, 60, 3, 2}});
    Pause(50);
    Start("0478.wav");
    for (int k = 0; k <= 50; ++k) {  // ティミ leaves
        Full({kStays, kFig2Standing, kFig4Standing, {90 - 3 * k, std::min(60 + k, 70), 3, 2}});
        Pause(50);
    }
    WaitVoiceEnd();
    Full({kStays, kFig4Standing, {165, 75, 2, 3}});
    Pause(50);
    Start("0479.wav");
    for (int k = 0; k <= 37; ++k) {  // フィッカ leaves
        // x falls 6 per frame to 165 − 222 = −57 at k = 37, and y stops at 95 from k = 20.
        Full({kStays, kFig4Standing, {165 - 6 * k, std::min(75 + k, 95), 2, 3}});
        Pause(50);
    }
    WaitVoiceEnd();
    Full({kStays, {50, 65, 4, 2}});
    Pause(50);
    Start("0480.wav");
    for (int k = 0; k <= 55; ++k) {  // ザビナ leaves
        Full({kStays, {50 - 2 * k, 65, 4, 2}});
        Pause(50);
    }
    WaitVoiceEnd();
    Pause(1000);
    Sync("0481.wav");
    // ペルノ's frame 5 is replaced by the lone trembling frame 6.
    Trembling();
}

void PlayEndingB() {
    constexpr Spr kGuests[] = {{90, 55, 3, 1}, {50, 60, 4, 1}, {20, 70, 5, 1}};
    Full({{kSideX, kSideY, 0, 5}, kGuests[0], kGuests[1], kGuests[2], {170, 65, 2, 2}, kFig1Standing});
    Pause(50);
    Pause(1500);
    for (int k = 0; k <= 10; ++k) {  // フィッカ sidles up to ペルノ
        Full({{kSideX, kSideY, 0, 5}, kGuests[0], kGuests[1], kGuests[2], kFig1Standing,
              {170 + 5 * k, std::min(65 + 2 * k, 80), 2, 2}});
        Pause(100);
    }
    Pause(500);
    Start("0482.wav");
    Full({{kSideX, kSideY, 0, 7}, kGuests[0], kGuests[1], kGuests[2], {220, 65, 2, 4}, kFig1Standing});
    Pause(1000);
    WaitVoiceEnd();
    const auto everyone = [] {
        Compose(kBoxWidth, {{kSideX, kSideY, 0, 7}, {90, 55, 3, 3}, {50, 60, 4, 3}, {20, 70, 5, 3},
                            {220, 65, 2, 4}, {130, 65, 1, 4}});
    };
    everyone();
    ToScreen(kBoxWidth);
    Pause(1000);
    Sync("0483.wav");
    Sync("0484.wav");
    Sync("0485.wav");
    Sync("0486.wav");
    everyone();  // composed again, not shown
    Start("0487.wav");
    auto& ib = static_cast<frmYumorinBuffer&>(ImageBuffer());
    // 51 effects are drawn onto the same composed picture without a new background, so they pile
    // up; each one is shown in full at once.
    for (int i = 0; i <= 50; ++i) {  // the effects burst over the bath
        scene::Randomize();
        const int e = int(std::floor(scene::Rnd() * 2));
        scene::Randomize();
        // floor(Rnd × 421) lies in 0..420, so x lies in 0..420; Rnd 0 gives 420 (wholly right of
        // the box), and Rnd near 1 gives 0.
        const int x = kBoxWidth - int(std::floor(scene::Rnd() * 421));
        scene::Randomize();
        // In the same way y lies in 1..240; Rnd 0 gives 240, just below the box.
        const int y = kBoxHeight - int(std::floor(scene::Rnd() * 240));
        TellScene({.kind = Kind::Sprite, .x = x, .y = y, .width = kEffectSize, .height = kEffectSize,
                   .sheet = kEffectSheet, .frame = e});
        Picture& off = ib.picOffScreen.Canvas();
        // The source column is 120 × e, picking one of the two 120-wide effect frames in the
        // 240-wide pictures; the mask pass comes first, as in DrawSprite60.
        BitBlt(off, x, y, kEffectSize, kEffectSize, std::as_const(ib.picEffectMask).Canvas(), kEffectSize * e, 0,
               RasterOp::SrcErase);
        BitBlt(off, x, y, kEffectSize, kEffectSize, std::as_const(ib.picEffect).Canvas(), kEffectSize * e, 0,
               RasterOp::SrcInvert);
        ToScreen(kBoxWidth);
        Pause(50);
    }
    Pause(500);
    WaitVoiceEnd();
    Full({{kSideX, kSideY, 0, 6}});
    Pause(50);
    Start("0488.wav");
    Trembling();
    WaitVoiceEnd();
    Pause(5000);
}

SaverProfile MakeProfile() {
    SaverProfile p;
    p.title = kTitle;
    p.key = kSaverKey;
    p.previewCaption = "Preview";
    p.previewPicture = Pic("frmPreview.picPreview#0");
    p.previewAdoptsDesignBox = true;
    p.loop = SceneLoop::SceneOnly;
    // No size is set, so the off-screen picture keeps the 420x240 of its definition.
    p.offScreenSize = std::nullopt;  // it keeps its design size, 420x240
    p.sceneBox = SceneBox{kBoxX, kBoxY, kBoxWidth, kBoxHeight};
    p.imageBuffer = []() -> frmImageBuffer& {
        if (!g_buffer) g_buffer = new frmYumorinBuffer();
        return *g_buffer;
    };
    p.runScene = RunScene;
    return p;
}

void InstallPictures() {
    // Every picture name is looked up in the embedded "yumorin" set; main installs this before
    // RunSaver.
    SetPictureSource([](const std::string& name) {
        return assets::LoadPictureByName("yumorin", &assets::yumorin::Embedded, name);
    });
}

// The old form is not touched here; only the pointer and the two globals are reset.
void NewBufferForTests() {
    g_buffer = nullptr;
    SideFigureFlag = 0;
    SideFigureFrame = 0;
}

}  // namespace yumorin
