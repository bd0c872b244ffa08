#include "saver/scenes/fikkaro/scene.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "assets/fikkaro_pictures.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/text.h"
#include "saver/frame/scene.h"
#include "voice/voice.h"

namespace fikkaro {

using namespace platform;
using namespace saver_frame;

namespace {

consteval const char* Pic(const char* nameAndIndex) {
    return assets::CheckedPictureName(assets::lists::kFikkaro, nameAndIndex);
}

frmFikkaroBuffer* g_buffer = nullptr;

// The off-screen picture only ever holds one frame on black, and the window shows what the last
// present copied: clearing and presenting the frames' rectangles instead of the whole 680x480
// gives the same pixels at a fraction of the cost.
struct Rect {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
};
std::optional<Rect> g_drawn;      // the frame in picOffScreen; empty: anything, clear it all
std::optional<Rect> g_presented;  // the part of the window the last present wrote; empty: all

Rect Clip(const Rect& r, std::int32_t width, std::int32_t height) {
    const std::int32_t x = std::max(r.x, 0), y = std::max(r.y, 0);
    return {x, y, std::min(r.x + r.w, width) - x, std::min(r.y + r.h, height) - y};
}

Rect Union(const Rect& a, const Rect& b) {
    const std::int32_t x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

const FormDef kBufferDef{
    .caption = "frmImageBuffer",
    .border = BorderStyle::None,
    .showInTaskbar = false,
    .width = 700,
    .height = 500,
    .controls =
        {
            {.name = "picChar", .index = 0, .width = 1200, .height = 120, .picture = Pic("frmImageBuffer.picChar#0"),
             .autoRedraw = true},
            {.name = "picOffScreen", .width = 680, .height = 480, .autoRedraw = true, .backColor = {0, 0, 0}},
        },
};

using mdlDisplaySetting::Wait;
using scene::Pause;
using scene::PlayWave;

// Int: the integer part, rounding down, as the run time has it.
int Int(double v) { return int(std::floor(v)); }
// A computed position made an integer: the nearest one, halves to even.
std::int32_t Round(double v) { return std::int32_t(std::nearbyint(v)); }

// The position of the figure during one pass.
struct Place {
    std::int32_t x = 0, y = 0;
};

// To draw frame f at (x, y): the frame alone on black, then the whole picture on the screen.
void Draw(std::int16_t frame, std::int32_t x, std::int32_t y) {
    std::int32_t lastX = 0, lastY = 0;  // written, never read
    DrawCharFrame(x, y, kFrameWidth, kFrameHeight, frame, lastX, lastY);
    PresentScene();
}

void Drop(Place& p) {
    PlayWave("0499.wav");
    scene::Randomize();
    p.x = Int(scene::Rnd() * 55) * 10;
    for (int i = 0;; ++i) {
        p.y = Round(i * i * 9.8 * 0.2 / 2 - 120);
        if (p.y >= 555) {  // below the screen: the screen shows black
            Draw(kLeap, p.x, 555);
            break;
        }
        Draw(kLeap, p.x, p.y);
        Pause(40);
    }
    Wait(30);
}

void Bounce(Place& p) {
    scene::Randomize();
    const int base = Int(scene::Rnd() * 27 + 15) * 10;
    scene::Randomize();
    const int radius = Int(scene::Rnd() * 11 + 15) * 10;
    PlayWave("0507.wav");
    std::int16_t angle = 90;
    std::int16_t frame = kRunRight;
    bool sounded = false;  // the bounce sound of this quarter has been played
    do {
        const double a = angle * 3.14159 / 180;
        p.y = Round(base - std::abs(std::sin(a)) * radius);
        const int quarter = angle / 90;
        if (quarter % 2 == 1) {
            sounded = false;
            p.x = Round(std::abs(std::cos(a)) * radius + (quarter - 1) * radius);
        } else {
            if (!sounded) {  // she touches the base line
                sounded = true;
                frame = frame == kRunRight ? kRunRight2 : kRunRight;
                PlayWave("0504.wav");
                Draw(frame, p.x, p.y);
            }
            p.x = Round(radius - std::abs(std::cos(a)) * radius + (quarter - 1) * radius);
        }
        Draw(frame, p.x, p.y);
        Pause(40);
        angle = std::int16_t(angle + 6);
    } while (p.x < 640);
    Wait(30);
}

void RunOffLeft(Place& p) {
    scene::PlayVoice("0503.wav");
    Draw(kLeap, p.x, p.y);
    scene::WaitVoiceSilent(scene::VoiceWait::Frozen);
    PlayWave("0505.wav");
    do {
        for (std::int16_t frame : {kRunLeft, kTurnedLeft, kRunLeft, kRunLeft2}) {
            p.x -= 20;
            Draw(frame, p.x, p.y);
            Pause(100);
        }
    } while (p.x > -100);
    Wait(50);
}

void WaveGoodbye(const Place& p) {
    PlayWave("0508.wav");
    for (int i = 0; i <= 10; ++i) {
        if (i == 4) PlayWave("0509.wav");
        Draw(kWave, p.x, p.y);
        Wait(3);
        Draw(kWave2, p.x, p.y);
        Wait(3);
    }
    scene::ClearWindow();
    Wait(50);
}

void SlideOffRight(Place& p) {
    PlayWave("0510.wav");
    std::int16_t frame = kLaugh;
    for (;;) {
        p.x += 20;
        if (p.x >= 700) break;
        Draw(frame, p.x, p.y);
        Pause(200);
        frame = frame == kLaugh ? kLaugh2 : kLaugh;
    }
    Wait(50);
}

}  // namespace

frmFikkaroBuffer::frmFikkaroBuffer() : frmImageBuffer(kBufferDef) {}

void DrawCharFrame(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int16_t frame,
                   std::int32_t& lastX, std::int32_t& lastY) {
    TellScene({.kind = SceneCall::Kind::ClearOffScreen});
    DoEvents();
    auto& ib = ImageBuffer();
    Picture& off = ib.picOffScreen.Canvas();
    if (g_drawn) {
        // Only the part on the picture (a frame may lie wholly outside it).
        const Rect r = Clip(*g_drawn, off.Width(), off.Height());
        if (r.w > 0 && r.h > 0) FillRect(off, r.x, r.y, r.w, r.h, Color{0, 0, 0});
    } else {
        off.Fill(Color{0, 0, 0});
    }
    TellScene({.kind = SceneCall::Kind::Sprite, .x = x, .y = y, .width = w, .height = h, .frame = frame,
               .masked = false});
    if (ib.picChar.Exists(0))
        BitBlt(off, x, y, w, h, std::as_const(ib.picChar[0]).Canvas(), frame * w, 0, RasterOp::SrcCopy);
    g_drawn = Rect{x, y, w, h};
    lastX = x;
    lastY = y;
}

void PresentScene() {
    const SceneBox& box = Profile().sceneBox;
    TellScene({.kind = SceneCall::Kind::Present, .x = box.x, .y = box.y, .width = box.width, .height = box.height});
    DoEvents();
    auto& form = SaverForm();
    Rect part{0, 0, box.width, box.height};
    if (g_drawn && g_presented) part = Union(*g_drawn, *g_presented);
    BitBlt(form.Canvas(), box.x + part.x, box.y + part.y, part.w, part.h,
           std::as_const(ImageBuffer().picOffScreen).Canvas(), part.x, part.y, RasterOp::SrcCopy);
    form.Refresh();
    g_presented = g_drawn;
}

void RunScene() {
    Place p;
    Wait(10);
    // The entry, drawn without reseeding.
    if (Int(scene::Rnd() * 2) == 0) Drop(p);
    else Bounce(p);

    // Peeking up at a random place.
    scene::Randomize();
    p.x = Int(scene::Rnd() * 541);
    scene::Randomize();
    p.y = Int(scene::Rnd() * 361);
    Draw(kPeekHead, p.x, p.y);
    Pause(250);
    Draw(kPeekFace, p.x, p.y);
    Wait(5);

    // One of three lines; picture and input stand still while she speaks.
    scene::Randomize();
    scene::PlayVoice(mdlClnVoice::VoiceFileName(Int(scene::Rnd() * 3) + 500));
    scene::WaitVoiceSilent(scene::VoiceWait::Frozen);
    Wait(25);

    // The leaving, drawn without reseeding.
    switch (Int(scene::Rnd() * 3)) {
        case 0: RunOffLeft(p); break;
        case 1: WaveGoodbye(p); break;
        default: SlideOffRight(p); break;
    }
    scene::ClearWindow();
}

SaverProfile MakeProfile() {
    SaverProfile p;
    p.title = kTitle;
    p.key = kSaverKey;
    p.previewCaption = "フィッカ\u3000Preview";
    p.previewPicture = Pic("frmPreview.picPreview#0");
    p.offScreenSize = SceneBox{0, 0, 680, 480};
    p.sceneBox = SceneBox{0, 0, 680, 480};  // the whole screen, and 40 pixels past its right edge
    p.imageBuffer = []() -> frmImageBuffer& {
        if (!g_buffer) {
            g_buffer = new frmFikkaroBuffer();
            g_drawn = g_presented = std::nullopt;
        }
        return *g_buffer;
    };
    p.runScene = RunScene;
    return p;
}

void InstallPictures() {
    SetPictureSource([](const std::string& name) {
        return assets::LoadPictureByName("fikkaro", &assets::fikkaro::Embedded, name);
    });
}

void NewBufferForTests() {
    g_buffer = nullptr;
    g_drawn = g_presented = std::nullopt;
}

}  // namespace fikkaro
