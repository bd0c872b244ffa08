#include "saver/scenes/carapino/scene.h"

#include <cmath>
#include <initializer_list>

#include "assets/carapino_pictures.h"
#include "saver/frame/scene.h"

namespace carapino {

using namespace platform;
using namespace saver_frame;

std::int32_t StripX = 0, StripY = 0;

namespace {

consteval const char* Pic(const char* nameAndIndex) {
    return assets::CheckedPictureName(assets::lists::kCarapino, nameAndIndex);
}

frmCarapinoBuffer* g_buffer = nullptr;

const FormDef kBufferDef{
    .caption = "frmImageBuffer",
    .border = BorderStyle::None,
    .showInTaskbar = false,
    .width = 800,
    .height = 500,
    .controls =
        {
            {.name = "picChar", .index = 0, .width = 300, .height = 120, .picture = Pic("frmImageBuffer.picChar#0"),
             .autoRedraw = true},
            {.name = "picChar", .index = 1, .width = 300, .height = 120, .picture = Pic("frmImageBuffer.picChar#1"),
             .autoRedraw = true},
            {.name = "picChar", .index = 2, .width = 600, .height = 120, .picture = Pic("frmImageBuffer.picChar#2"),
             .autoRedraw = true},
            {.name = "picChar", .index = 3, .width = 280, .height = 40, .picture = Pic("frmImageBuffer.picChar#3"),
             .autoRedraw = true},
            {.name = "picCharMask", .index = 0, .width = 300, .height = 120,
             .picture = Pic("frmImageBuffer.picCharMask#0"), .autoRedraw = true},
            {.name = "picCharMask", .index = 1, .width = 300, .height = 120,
             .picture = Pic("frmImageBuffer.picCharMask#1"), .autoRedraw = true},
            {.name = "picCharMask", .index = 2, .width = 600, .height = 120,
             .picture = Pic("frmImageBuffer.picCharMask#2"), .autoRedraw = true},
            {.name = "picCharMask", .index = 3, .width = 280, .height = 40,
             .picture = Pic("frmImageBuffer.picCharMask#3"), .autoRedraw = true},
            // Black, no picture; the scene gives it the strip's size.
            {.name = "picOffScreen", .width = 680, .height = 480, .autoRedraw = true, .backColor = {0, 0, 0}},
        },
};

using mdlDisplaySetting::Wait;
using scene::Pause;

// One sprite of a strip frame: a person (figures 0, 1 and モルネ) or the turtle.
struct Sprite {
    std::int16_t sheet, frame;
    std::int32_t x, y;
};

// A strip frame: cleared, the sprites in the given order, presented.
void StripFrame(std::initializer_list<Sprite> sprites) {
    ClearOffScreen();
    for (const Sprite& s : sprites) {
        const bool turtle = s.sheet == kTurtle;
        mdlCharAnime::DrawSprite(s.x, s.y, turtle ? kTurtleSize : kPersonWidth, turtle ? kTurtleSize : kPersonHeight,
                                 s.sheet, s.frame);
    }
    PresentScene();
}

Sprite Morne(int frame) { return {kMorne, std::int16_t(frame), 300, 0}; }
Sprite Turtle(int frame, std::int32_t x, std::int32_t y = 80) { return {kTurtle, std::int16_t(frame), x, y}; }
Sprite Person(std::int16_t sheet, int frame, std::int32_t x) { return {sheet, std::int16_t(frame), x, 0}; }

// A spoken line: the voice, and picture and input stand still until it has ended.
void Talk(const char* file) {
    scene::PlayVoice(file);
    scene::WaitVoiceSilent(scene::VoiceWait::Frozen);
}

// The talk's picture: ルッカ and リネア talking, モルネ in frame f.
void Conversation(int f) { StripFrame({Person(kFigure1, 4, 330), Person(kFigure0, 4, 370), Morne(f)}); }

// The turtle passing モルネ: its frame and place in each of the eleven pictures.
struct Passing {
    std::int16_t frame;
    std::int32_t x, y;
};
constexpr Passing kPassing[11] = {
    {3, 350, 80}, {4, 342, 75}, {3, 334, 70}, {4, 326, 65}, {3, 318, 60}, {1, 310, 50},
    {2, 300, 50}, {1, 290, 50}, {5, 280, 65}, {6, 275, 72}, {5, 260, 80},
};

// Figures 0 and 1 coming up to モルネ: frame and place of each, in the 23 pictures.
struct Approach {
    std::int16_t frame0;
    std::int32_t x0;
    std::int16_t frame1;
    std::int32_t x1;
};
constexpr Approach kApproach[23] = {
    {3, 570, 0, 500}, {3, 570, 1, 490}, {3, 570, 2, 480}, {0, 560, 1, 470}, {1, 550, 0, 460}, {2, 540, 1, 450},
    {1, 530, 2, 440}, {0, 520, 1, 430}, {1, 510, 2, 420}, {2, 500, 1, 410}, {1, 490, 0, 400}, {0, 480, 1, 390},
    {1, 470, 2, 380}, {2, 460, 1, 370}, {1, 450, 0, 360}, {0, 440, 1, 350}, {1, 430, 4, 330}, {2, 420, 4, 330},
    {1, 410, 4, 330}, {0, 400, 4, 330}, {1, 390, 4, 330}, {2, 380, 4, 330}, {4, 370, 4, 330},
};

std::int16_t Walking(int step) { return WalkCycle[step % 4]; }

}  // namespace

frmCarapinoBuffer::frmCarapinoBuffer() : frmImageBuffer(kBufferDef) {}

void ClearOffScreen() { scene::ClearOffScreen(); }

void PresentScene() { scene::PresentAt(0, 0, kStripWidth, kStripHeight, StripX, StripY); }

void RunScene() {
    // A new place for the strip.
    scene::Randomize();
    StripX = -std::int32_t(std::floor(scene::Rnd() * 141));
    scene::Randomize();
    StripY = std::int32_t(std::floor(scene::Rnd() * 361));
    auto& off = ImageBuffer().picOffScreen;
    off.Move(off.Left(), off.Top(), kStripWidth, kStripHeight);

    // モルネ and the turtle walk towards each other.
    for (int i = 0; i <= 35; ++i) {
        if (i == 0 || i == 22) scene::PlayWave("0489.wav");
        if (i == 12) scene::PlayWave("0490.wav");
        StripFrame({{kMorne, Walking(i), -60 + 10 * i, 0}, Turtle(Walking(i), 800 - 10 * i)});
        Pause(250);
    }
    scene::PlayWave("0491.wav");
    StripFrame({Morne(3), Turtle(0, 440)});
    Pause(250);
    StripFrame({Morne(3), Turtle(1, 440)});
    Wait(7);
    Pause(50);
    scene::PlayWave("0492.wav");
    // モルネ makes way.
    for (int f = 4; f <= 7; ++f) {
        StripFrame({Morne(f), Turtle(1, 440)});
        if (f == 7) Wait(20);
        Pause(250);
    }
    scene::PlayWave("0490.wav");
    // The turtle comes closer, climbs past her and walks off to the left.
    for (int k = 0; k <= 7; ++k) {
        StripFrame({Morne(7), Turtle(Walking(k), 430 - 10 * k)});
        Pause(320);
    }
    scene::PlayWave("0493.wav");
    for (const Passing& p : kPassing) {
        StripFrame({Morne(7), Turtle(p.frame, p.x, p.y)});
        Pause(320);
    }
    scene::PlayWave("0490.wav");
    for (int j = 0, c = 0; j <= 30; ++j) {
        if (j % 4 == 0) {
            if (c == 2) {
                c = 0;
                scene::PlayWave("0490.wav");
            } else {
                ++c;
            }
        }
        StripFrame({Morne(7), Turtle(Walking(j), 260 - 10 * j)});
        Pause(250);
    }

    // ルッカ and リネア come in from the right.
    StripFrame({Person(kFigure1, 0, 710), Morne(7)});
    Pause(250);
    for (int k = 0; k <= 18; ++k) {
        StripFrame({Person(kFigure0, Walking(k), 780 - 10 * k), Person(kFigure1, Walking(k), 700 - 10 * k), Morne(7)});
        Pause(250);
    }
    StripFrame({Person(kFigure0, 0, 580), Person(kFigure1, 3, 510), Morne(7)});
    Pause(250);
    StripFrame({Person(kFigure0, 3, 570), Person(kFigure1, 3, 510), Morne(7)});
    Wait(5);
    for (int n = 0; n < 23; ++n) {
        const Approach& a = kApproach[n];
        if (n == 22)
            StripFrame({Person(kFigure1, a.frame1, a.x1), Person(kFigure0, a.frame0, a.x0), Morne(7)});
        else
            StripFrame({Person(kFigure0, a.frame0, a.x0), Person(kFigure1, a.frame1, a.x1), Morne(7)});
        Pause(150);
    }

    // The talk.
    Talk("0494.wav");
    Conversation(7);
    Pause(250);
    Talk("0495.wav");
    Conversation(7);
    Wait(10);
    Conversation(8);
    Wait(30);
    Talk("0496.wav");
    Conversation(8);
    Pause(250);
    Conversation(9);
    Pause(200);
    Conversation(8);
    Pause(200);
    Conversation(9);
    Pause(200);
    Conversation(8);
    Wait(20);
    Talk("0497.wav");
    Conversation(8);
    Pause(200);
    Talk("0498.wav");
    Conversation(8);
    Wait(30);

    // The strip goes black.
    StripFrame({});
    Wait(50);

    // The turtle crosses alone; at every sound point it may squeak first and then walk on.
    for (int c = 0, x = kStripWidth, k = 0;;) {
        if (k % 4 == 0) {
            if (c == 2) {
                c = 0;
                scene::Randomize();
                if (std::floor(scene::Rnd() * 3) == 0) {
                    scene::PlayWave("0492.wav");
                    Wait(15);
                    scene::PlayWave("0490.wav");
                    Pause(250);
                    continue;  // this step again, from its start
                }
                scene::PlayWave("0490.wav");
            } else {
                ++c;
            }
        }
        StripFrame({Turtle(Walking(k), x)});
        if (x == -40) break;
        ++k;
        x -= 10;
        Pause(250);
    }
    Wait(50);
}

SaverProfile MakeProfile() {
    SaverProfile p;
    p.title = kTitle;
    p.key = kSaverKey;
    p.previewCaption = "カラピーノ\u3000Preview";
    p.previewPicture = Pic("frmPreview.picPreview#0");
    p.endWhenRunning = true;          // a second start ends at once
    p.offScreenSize = std::nullopt;   // the scene gives it the strip's size
    p.sceneBox = SceneBox{0, 0, kStripWidth, kStripHeight};
    p.imageBuffer = []() -> frmImageBuffer& {
        if (!g_buffer) g_buffer = new frmCarapinoBuffer();
        return *g_buffer;
    };
    p.runScene = RunScene;
    return p;
}

void InstallPictures() {
    SetPictureSource([](const std::string& name) {
        return assets::LoadPictureByName("carapino", &assets::carapino::Embedded, name);
    });
}

void NewBufferForTests() { g_buffer = nullptr; }

}  // namespace carapino
