/*
 * Builds the small test saver from a picture form, a scene and a profile. The form holds a banded
 * background plus a three-frame figure strip and its mask. MakeProfile's imageBuffer makes the
 * form on first use and keeps it in g_buffer, and NewBufferForTests drops that pointer so the next
 * use makes a new one. Form_Load writes what the frame had already done before the pictures loaded
 * into Trace, and RunScene appends each story and step, so tests can check the order of events.
 */
#include "saver/frame/tests/test_scene.h"

#include "platform/forms/application.h"
#include "platform/saver/saver.h"
#include "voice/voice.h"
#include "platform/time/clock.h"

namespace test_scene {

using namespace platform;
using namespace saver_frame;

int Steps = 12;
int Stories = 0;
std::vector<std::string> Trace;

namespace {
frmTestBuffer* g_buffer = nullptr;
}
void NewBufferForTests() { g_buffer = nullptr; }

namespace {
const FormDef kTestBufferDef{
    .caption = "frmImageBuffer",
    .border = BorderStyle::None,
    .showInTaskbar = false,
    .width = 700,
    .height = 500,
    .controls =
        {
            {.name = "picBG", .width = 360, .height = 260, .autoRedraw = true},
            {.name = "picChar", .index = 0, .width = 180, .height = 120, .autoRedraw = true},
            {.name = "picCharMask", .index = 0, .width = 180, .height = 120, .autoRedraw = true},
            {.name = "picOffScreen", .width = 360, .height = 260, .autoRedraw = true, .backColor = {0, 0, 0}},
        },
};

bool InFigure(int x, int y, int frame) {
    // A round head and a body whose legs swing with the frame.
    const int hx = 30, hy = 22;
    // The head is a circle of radius 14 around (30, 22).
    if ((x - hx) * (x - hx) + (y - hy) * (y - hy) <= 14 * 14) return true;
    if (y >= 38 && y < 80 && x >= 16 && x < 44) return true;
    // swing is -6, 0 and 6 for frames 0, 1 and 2: in frame 0 the legs cover x 12..20 and 39..47,
    // in frame 2 they cover 24..32 and 27..35, so they cross.
    const int swing = (frame - 1) * 6;
    if (y >= 80 && y < 118) {
        if (x >= 18 + swing && x < 27 + swing) return true;
        if (x >= 33 - swing && x < 42 - swing) return true;
    }
    return false;
}
}  // namespace

Picture Background() {
    Picture p(360, 260);
    // Red rises with the row (40 at the top to 169 at the bottom), green steps by 15 every 40
    // columns (90 to 210), and blue stays 200.
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 360; ++x)
            p.SetPixel(x, y, Color{std::uint8_t(40 + y / 2), std::uint8_t(90 + (x / 40) * 15), 200});
    return p;
}

Picture Strip() {
    Picture p(180, 120, Color{255, 255, 255});
    const Color colours[3] = {{230, 60, 90}, {240, 140, 40}, {120, 200, 80}};
    for (int f = 0; f < 3; ++f)
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 60; ++x)
                if (InFigure(x, y, f)) p.SetPixel(f * 60 + x, y, y < 36 ? Color{250, 220, 190} : colours[f]);
    return p;
}

Picture StripMask() {
    Picture p(180, 120, Color{255, 255, 255});
    for (int f = 0; f < 3; ++f)
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 60; ++x)
                if (InFigure(x, y, f)) p.SetPixel(f * 60 + x, y, Color{0, 0, 0});
    return p;
}

Picture PreviewStill() {
    Picture p(153, 113, Color{0, 0, 0});
    Picture bg = Background();
    for (int y = 0; y < 113; ++y)
        for (int x = 0; x < 153; ++x) p.SetPixel(x, y, bg.GetPixel(x * 2, y * 2).value());
    return p;
}

frmTestBuffer::frmTestBuffer() : frmImageBuffer(kTestBufferDef) {}

void frmTestBuffer::Form_Load() {
    // What the frame has done before the pictures load: window shown on top, mode switched,
    // cursor hidden, voice folder not yet set.
    Trace.push_back(std::string("picture form load:") + (SaverForm().Visible() ? " shown" : "") +
                    (SaverForm().TopMost() ? " topmost" : "") + (saver::LogicalMode() ? " 640x480" : "") +
                    (saver::CursorCount() < 0 ? " cursor hidden" : "") +
                    (mdlClnVoice::VoiceFolder.empty() ? " no voice folder" : ""));
    picBG.SetPicture(Background());
    picChar[0].SetPicture(Strip());
    picCharMask[0].SetPicture(StripMask());
}

void RunScene() {
    // The check comes before the count is raised, so the 101st story is the first to call End.
    if (Stories >= 100) End();  // a safety stop for a test whose script ran out
    ++Stories;
    Trace.push_back("story " + std::to_string(Stories));
    for (int k = 0; k < Steps; ++k) {
        Trace.push_back("step " + std::to_string(k));
        mdlCharAnime::DrawBackground();
        // The figure starts at x -60, off the left edge, and moves 35 per step: with the default
        // 12 steps the last one is at 325. Its frame cycles k % 3.
        mdlCharAnime::DrawSprite(-60 + k * 35, 120, 60, 120, 0, std::int16_t(k % 3));
        mdlCharAnime::PresentScene();
        Sleep(40);
    }
    // With the default 12 steps, a story pauses 480 ms in Sleep and then Wait 5, which PausedMs
    // counts as 500 ms.
    mdlDisplaySetting::Wait(5);
}

SaverProfile MakeProfile() {
    SaverProfile p;
    p.title = "テストセーバー";
    p.key = "TESTSCR1";
    p.previewCaption = "テストセーバー　Preview";
    p.previewPicture = "testpreview";
    p.imageBuffer = []() -> frmImageBuffer& {
        if (!g_buffer) g_buffer = new frmTestBuffer();
        return *g_buffer;
    };
    p.runScene = RunScene;
    return p;
}

void InstallPictures() {
    // Only "testpreview" is known; any other name yields no picture.
    SetPictureSource([](const std::string& name) -> std::optional<Picture> {
        if (name == "testpreview") return PreviewStill();
        return std::nullopt;
    });
}

}  // namespace test_scene
