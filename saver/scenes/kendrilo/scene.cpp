#include "saver/scenes/kendrilo/scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "assets/kendrilo_pictures.h"
#include "platform/gfx/raster.h"
#include "platform/saver/saver.h"
#include "platform/sound/simple_sound.h"
#include "platform/time/clock.h"
#include "saver/frame/scene.h"
#include "saver/scenes/kendrilo/cut.h"
#include "voice/voice.h"

namespace kendrilo {

using namespace platform;
using namespace saver_frame;
using Kind = SceneCall::Kind;

std::int32_t ScreenWidth = 0, ScreenHeight = 0;
std::int16_t WallpaperIndex = 0;

namespace {

consteval const char* Pic(const char* nameAndIndex) {
    return assets::CheckedPictureName(assets::lists::kKendrilo, nameAndIndex);
}

frmKendriloBuffer* g_buffer = nullptr;
std::int64_t g_lastPresentMs = -1;  // when the last present of picOffScreen to the window began

FormDef MakeBufferDef() {
    FormDef def{
        .caption = "frmImageBuffer",
        .border = BorderStyle::None,
        .showInTaskbar = false,
        .width = 700,
        .height = 500,
    };
    static const char* const kWallpaperNames[kWallpapers] = {
        Pic("frmImageBuffer.picScreenBuffer#0"), Pic("frmImageBuffer.picScreenBuffer#1"),
        Pic("frmImageBuffer.picScreenBuffer#2"), Pic("frmImageBuffer.picScreenBuffer#3"),
        Pic("frmImageBuffer.picScreenBuffer#4"), Pic("frmImageBuffer.picScreenBuffer#5"),
        Pic("frmImageBuffer.picScreenBuffer#6"), Pic("frmImageBuffer.picScreenBuffer#7"),
        Pic("frmImageBuffer.picScreenBuffer#8"), Pic("frmImageBuffer.picScreenBuffer#9"),
    };
    for (int k = 0; k < kWallpapers; ++k)
        def.controls.push_back({.name = "picScreenBuffer", .index = k, .width = 640, .height = 480,
                                .picture = kWallpaperNames[k], .autoRedraw = true});
    def.controls.push_back({.name = "picChar", .index = 0, .width = 1440, .height = 120,
                            .picture = Pic("frmImageBuffer.picChar#0"), .autoRedraw = true});
    def.controls.push_back({.name = "picCharMask", .index = 0, .width = 1440, .height = 120,
                            .picture = Pic("frmImageBuffer.picCharMask#0"), .autoRedraw = true});
    def.controls.push_back({.name = "picOffScreen", .width = 640, .height = 480, .autoRedraw = true,
                            .backColor = {0, 0, 0}});
    def.controls.push_back({.name = "picWallBuffer", .width = 640, .height = 480, .autoRedraw = true,
                            .backColor = {0, 0, 0}});
    def.controls.push_back({.name = "Timer1", .kind = ControlKind::Timer, .enabled = false, .interval = 5000});
    return def;
}

const FormDef& BufferDef() {
    static const FormDef def = MakeBufferDef();
    return def;
}

frmKendriloBuffer& Buffer() { return static_cast<frmKendriloBuffer&>(ImageBuffer()); }

std::int16_t NextAfter(std::int16_t cur) { return cur == 9 ? 0 : std::int16_t(cur + 1); }

const Picture& Wallpaper(std::int16_t k) { return std::as_const(Buffer().picScreenBuffer[k]).Canvas(); }

// The strip frame into picOffScreen at (x, y): the mask erases, the figure is laid in.
void DrawFigure(std::int32_t x, std::int32_t y, std::int16_t frame) {
    TellScene({.kind = Kind::Sprite, .x = x, .y = y, .width = kFrameWidth, .height = kFrameHeight, .frame = frame});
    auto& ib = Buffer();
    Picture& off = ib.picOffScreen.Canvas();
    BitBlt(off, x, y, kFrameWidth, kFrameHeight, std::as_const(ib.picCharMask[0]).Canvas(), kFrameWidth * frame, 0,
           RasterOp::SrcErase);
    BitBlt(off, x, y, kFrameWidth, kFrameHeight, std::as_const(ib.picChar[0]).Canvas(), kFrameWidth * frame, 0,
           RasterOp::SrcInvert);
}

// Whether drawing strip frame `frame` a second time at the same place changes nothing: so where
// the mask has a bit set, the strip has it too (the strip white outside the figure). Then the
// slide need not draw the figure again where nothing under it changed.
bool FigureSettles(std::int16_t frame) {
    auto& ib = Buffer();
    const Picture& mask = std::as_const(ib.picCharMask[0]).Canvas();
    const Picture& strip = std::as_const(ib.picChar[0]).Canvas();
    const int x0 = kFrameWidth * frame;
    if (frame < 0 || x0 + kFrameWidth > mask.Width() || x0 + kFrameWidth > strip.Width() ||
        mask.Height() < kFrameHeight || strip.Height() < kFrameHeight)
        return false;
    for (int y = 0; y < kFrameHeight; ++y) {
        const std::uint32_t* m = mask.Row(y) + x0;
        const std::uint32_t* st = strip.Row(y) + x0;
        for (int x = 0; x < kFrameWidth; ++x)
            if ((m[x] & ~st[x] & 0xffffffu) != 0) return false;
    }
    return true;
}

// picOffScreen, whole, to the window's drawing surface at (0, 0), and the window refreshed.
// With `changed`: the caller knows that picOffScreen differs from the window only within these
// rectangles, and only they are copied and compared with the screen.
void PresentOffScreen(const std::vector<saver::PixelRect>* changed = nullptr) {
    TellScene({.kind = Kind::Present, .width = ScreenWidth, .height = ScreenHeight});
    g_lastPresentMs = CurrentClock().MonotonicMs();
    auto& form = SaverForm();
    const Picture& off = std::as_const(Buffer().picOffScreen).Canvas();
    if (!changed) {
        BitBlt(form.Canvas(), 0, 0, ScreenWidth, ScreenHeight, off, 0, 0, RasterOp::SrcCopy);
        form.Refresh();
        return;
    }
    for (const saver::PixelRect& r : *changed) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.width, int(ScreenWidth)), y1 = std::min(r.y + r.height, int(ScreenHeight));
        if (x0 < x1 && y0 < y1) BitBlt(form.Canvas(), x0, y0, x1 - x0, y1 - y0, off, x0, y0, RasterOp::SrcCopy);
    }
    saver::RefreshWithin(form, *changed);
}

// A scene frame: a whole picture as the ground, the figure in strip frame f at (x, 320), shown.
// No events are processed here; the scene does that where it wants input.
void DrawSceneFrame(const Picture& source, std::string name, std::int16_t frame, std::int32_t x) {
    TellScene({.kind = Kind::Background, .file = std::move(name)});
    BitBlt(Buffer().picOffScreen.Canvas(), 0, 0, ScreenWidth, ScreenHeight, source, 0, 0, RasterOp::SrcCopy);
    DrawFigure(x, kFigureTop, frame);
    PresentOffScreen();
}

void FromWallpaper(std::int16_t k, std::int16_t frame, std::int32_t x) {
    DrawSceneFrame(Wallpaper(k), "picScreenBuffer(" + std::to_string(k) + ")", frame, x);
}

void FromCutWallpaper(std::int16_t frame, std::int32_t x) {
    DrawSceneFrame(std::as_const(Buffer().picWallBuffer).Canvas(), "picWallBuffer", frame, x);
}

using mdlDisplaySetting::Wait;
using scene::Pause;

}  // namespace

// ---- The frame's variant.

frmKendriloBuffer::frmKendriloBuffer() : frmImageBuffer(BufferDef()) {
    Timer1.Timer = [this] { Timer1_Timer(); };
}

int NextInterval(double r) { return int(std::nearbyint((r * 5 + 1) * 1000)); }

void frmKendriloBuffer::Timer1_Timer() {
    Timer1.SetEnabled(false);
    RunScene();
    scene::Randomize();
    scene::SetTimerInterval(Timer1, NextInterval(scene::Rnd()));
    Timer1.SetEnabled(true);
}

void GetScreenSize() {
    ScreenWidth = saver::ScreenWidth();
    ScreenHeight = saver::ScreenHeight();
    SizeScreenBuffers();
}

void SizeScreenBuffers() {
    auto& ib = Buffer();
    for (int i = 0; i < kWallpapers; ++i) {
        auto& box = ib.picScreenBuffer[i];
        box.Move(box.Left(), box.Top(), ScreenWidth, ScreenHeight);
    }
    WallpaperIndex = 0;
}

void PlayWave(std::string_view fileName, std::int16_t flags) {
    const std::string file = mdlClnVoice::VoiceFolder + std::string(fileName);
    TellScene({.kind = Kind::PlayWave, .amount = flags, .file = file});
    mdlClnVoice::kendrilo::PlayWave(file, std::int16_t(flags | std::int16_t(kSndNoDefault)));
}

namespace {
// The saver window's load, after the frame's own steps: the screen size, wallpaper 0 on the
// window, and the timer for the first scene (its design interval, 5000 ms).
void AfterLoad() {
    GetScreenSize();
    SaverForm().SetPicture(Buffer().picScreenBuffer[0].GetPicture());
    Buffer().Timer1.SetEnabled(true);
}
}  // namespace

// ---- The scene.

void RunScene() {
    ScreenWidth = 640;
    ScreenHeight = 480;
    auto& ib = Buffer();
    ib.picOffScreen.Move(ib.picOffScreen.Left(), ib.picOffScreen.Top(), ScreenWidth, ScreenHeight);
    ib.picWallBuffer.Move(ib.picWallBuffer.Left(), ib.picWallBuffer.Top(), ScreenWidth, ScreenHeight);
    const std::int16_t cur = WallpaperIndex;

    // Walk-in from the right edge: ten pictures 32 pixels apart, the first one off the screen.
    std::int16_t f = 0;
    std::int32_t x = 640;
    while (x >= 332) {
        DoEvents();
        if (f > 1) f = 0;
        FromWallpaper(cur, f, x);
        ++f;
        Pause(150);
        x -= 32;
    }
    PlayWave("0453.wav", 1);

    // The swing.
    for (std::int16_t i = 1; i <= 4; ++i) {
        DoEvents();
        FromWallpaper(cur, i, x - 32 * i);
        Pause(150);
    }
    DoEvents();
    FromWallpaper(cur, kSwingEnd, x - 160);
    Pause(150);
    DoEvents();
    FromWallpaper(cur, kSwingEnd, x - 180);
    Pause(150);
    x -= 180;

    // The speech, then the cut.
    Wait(10);
    PlayWave("0452.wav", 1);
    Wait(30);
    DoEvents();
    SlashEffect(x, kFigureTop, kSwingEnd);
    Pause(500);

    // Three poses.
    FromCutWallpaper(kSalute, x);
    Wait(7);
    Pause(50);
    DoEvents();
    FromCutWallpaper(kShoulder, x);
    Wait(7);
    Pause(50);
    PlayWave("0454.wav", 1);
    DoEvents();
    FromCutWallpaper(kLowered, x);
    Wait(7);
    Pause(50);
    PlayWave("0455.wav", 0);  // she stands still until it has been said

    // Walk-out to the left: nine pictures, the last one off the screen; f goes on from the walk-in.
    x = 140 - 64;
    while (x >= -180) {
        DoEvents();
        if (f > 1) f = 0;
        FromCutWallpaper(f, x);
        ++f;
        Pause(150);
        x -= 32;
    }

    WipeToNextWallpaper();
    WallpaperIndex = WallpaperIndex > 8 ? std::int16_t(0) : std::int16_t(WallpaperIndex + 1);
}

void SlashEffect(std::int32_t x, std::int32_t y, std::int16_t frame) {
    const std::int16_t cur = WallpaperIndex, nxt = NextAfter(cur);
    auto& ib = Buffer();
    // The slide: every band of every step shown, each begun at least kSlideHoldMs after the one
    // before (the time of the present itself counts), so that it lasts about 2 s on any machine
    // fast enough; nothing else runs meanwhile.
    // Each present copies and compares only the rows the slide changed and the figure; the first
    // one everything, so that the window and picOffScreen start the slide alike. The figure is
    // drawn again only where the slide changed rows under it, unless drawing it twice would not
    // be the same as drawing it once.
    const bool settles = FigureSettles(frame);
    bool first = true;
    std::vector<saver::PixelRect> changed;
    cut::Slide(ib.picOffScreen.Canvas(), Wallpaper(cur), Wallpaper(nxt), ScreenWidth, ScreenHeight,
               [&](int top, int bottom) {
                   changed = {{0, top, ScreenWidth, bottom - top}};
                   if (first || !settles || (top < y + kFrameHeight && bottom > y)) {
                       DrawFigure(x, y, frame);
                       changed.push_back({x, y, kFrameWidth, kFrameHeight});
                   }
                   const std::int64_t since = CurrentClock().MonotonicMs() - g_lastPresentMs;
                   if (g_lastPresentMs >= 0 && since < kSlideHoldMs) Pause(kSlideHoldMs - since);
                   PresentOffScreen(first ? nullptr : &changed);
                   first = false;
               });
    BuildCutWallpaper(cur, nxt);
}

void BuildCutWallpaper(std::int16_t cur, std::int16_t nxt) {
    cut::BuildCutWallpaper(Buffer().picWallBuffer.Canvas(), Wallpaper(cur), Wallpaper(nxt), ScreenWidth,
                           ScreenHeight);
}

void WipeToNextWallpaper() {
    const std::int16_t cur = WallpaperIndex, nxt = NextAfter(cur);
    auto& form = SaverForm();
    for (int i = 0; i <= cut::Bands(ScreenHeight); ++i) {
        // One step's copies straight onto the window, told as one.
        TellScene({.kind = Kind::WindowCopy, .width = ScreenWidth, .height = ScreenHeight, .amount = i});
        cut::FallStep(form.Canvas(), Wallpaper(cur), Wallpaper(nxt), ScreenWidth, ScreenHeight, i);
        form.Refresh();
        Pause(cut::FallPause(i));
    }
}

// ---- The saver.

SaverProfile MakeProfile() {
    SaverProfile p;
    p.title = kTitle;
    p.key = kSaverKey;
    p.previewCaption = "ケンドリロ\u3000Preview";
    p.previewPicture = Pic("frmPreview.picPreview#0");
    p.stopVoiceAtEnd = false;   // it plays no voice of its own to stop
    p.waitEventsFirst = true;   // its Wait processes events before each pause
    p.loop = SceneLoop::None;   // the timer runs the scene
    p.offScreenSize = std::nullopt;
    p.sceneBox = SceneBox{0, 0, 640, 480};
    p.imageBuffer = []() -> frmImageBuffer& {
        if (!g_buffer) g_buffer = new frmKendriloBuffer();
        return *g_buffer;
    };
    p.runScene = RunScene;
    p.afterLoad = AfterLoad;
    return p;
}

void InstallPictures() {
    SetPictureSource([](const std::string& name) {
        return assets::LoadPictureByName("kendrilo", &assets::kendrilo::Embedded, name);
    });
}

void NewBufferForTests() {
    g_buffer = nullptr;
    g_lastPresentMs = -1;
    ScreenWidth = ScreenHeight = 0;
    WallpaperIndex = 0;
}

}  // namespace kendrilo
