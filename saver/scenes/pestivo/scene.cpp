#include "saver/scenes/pestivo/scene.h"

#include <initializer_list>
#include <optional>

#include "assets/pestivo_pictures.h"
#include "saver/frame/scene.h"

namespace pestivo {

using namespace platform;
using namespace saver_frame;

HopStep HopPathTable[kHopPaths][kHopSteps];

namespace {

consteval const char* Pic(const char* nameAndIndex) {
    return assets::CheckedPictureName(assets::lists::kPestivo, nameAndIndex);
}

frmPestivoBuffer* g_buffer = nullptr;

const FormDef kBufferDef{
    .caption = "frmImageBuffer",
    .border = BorderStyle::None,
    .showInTaskbar = false,
    .width = 700,
    .height = 500,
    .controls =
        {
            {.name = "picBG", .width = 380, .height = 230, .picture = Pic("frmImageBuffer.picBG"), .autoRedraw = true},
            {.name = "picChar", .index = 0, .width = 600, .height = 120, .picture = Pic("frmImageBuffer.picChar#0"),
             .autoRedraw = true},
            {.name = "picChar", .index = 1, .width = 1080, .height = 120, .picture = Pic("frmImageBuffer.picChar#1"),
             .autoRedraw = true},
            {.name = "picCharMask", .index = 0, .width = 600, .height = 120,
             .picture = Pic("frmImageBuffer.picCharMask#0"), .autoRedraw = true},
            {.name = "picCharMask", .index = 1, .width = 1080, .height = 120,
             .picture = Pic("frmImageBuffer.picCharMask#1"), .autoRedraw = true},
            {.name = "picOffScreen", .width = 380, .height = 230, .autoRedraw = true, .backColor = {0, 0, 0}},
        },
};

// ---- The hop paths: (x, y) and the pause after the picture (50 where none is given).

struct Point {
    std::int32_t x, y, pause = 50;
};

constexpr Point kPath0[] = {
    {380, -55}, {370, -52}, {350, -45}, {330, -30}, {308, -17}, {285, 3}, {260, 30}, {235, 63}, {220, 90, 100},
    {185, 53}, {150, 25}, {110, 4}, {85, -5}, {62, -12}, {43, -15}, {33, -18}, {22, -20}, {10, -22},
    {-3, -24}, {-15, -25}, {-25, -26}, {-35, -27}, {-45, -28}, {-54, -29}, {-63, -29}, {-72, -30},
    {-81, -30}, {-90, -30}, {-100, -30},
};
constexpr Point kPath1[] = {
    {-100, 0}, {-94, 0}, {-85, 2}, {-67, 8}, {-47, 18}, {-30, 30}, {-5, 55, 100}, {20, 90}, {40, 56},
    {70, 30}, {88, 22}, {105, 14}, {130, 7}, {140, 6}, {150, 7}, {170, 8}, {188, 12}, {210, 20},
    {233, 33}, {255, 55}, {280, 90, 100}, {305, 68}, {330, 53}, {343, 46}, {355, 42}, {368, 36}, {380, 33},
};
constexpr Point kPath2[] = {
    {380, 90}, {340, 90}, {300, 90}, {265, 90}, {240, 90}, {215, 90}, {190, 90}, {165, 90},
    {152, 90}, {140, 90}, {127, 90}, {120, 90}, {114, 90}, {108, 90}, {102, 90}, {97, 90},
    {94, 90}, {92, 90}, {90, 90, 150}, {130, 90}, {135, 90}, {137, 90}, {139, 90}, {140, 90, 200},
};
constexpr Point kPath3[] = {
    {90, 90, 100}, {80, 90, 100}, {60, 90, 100}, {30, 90, 100},
    {-5, 90, 100}, {-40, 90, 100}, {-75, 90, 100}, {-100, 90, 100},
};
static_assert(std::size(kPath0) == 29 && std::size(kPath1) == 27 && std::size(kPath2) == 24 &&
              std::size(kPath3) == 8);

// フィッカ's frame on step s of a path.
std::int16_t PathFrame(int path, int s) {
    switch (path) {
        case 0: return 0;                // leaping, arms spread
        case 1: return 2;                // leaping, laughing
        case 2: return s <= 18 ? 1 : 2;  // running in, then stepping back laughing
        default: return 1;               // running off
    }
}

using mdlDisplaySetting::Wait;
using scene::Pause;

struct Fikka {
    std::int32_t x, y;
    std::int16_t frame;
};

// One picture: the room, フィッカ when she is there, the pair and their table over her, present.
void Beat(std::optional<Fikka> fikka, int pair) {
    mdlCharAnime::DrawBackground();
    if (fikka) mdlCharAnime::DrawSprite(fikka->x, fikka->y, kFikkaWidth, kFigureHeight, kFikkaSheet, fikka->frame);
    mdlCharAnime::DrawSprite(kPairX, kPairY, kPairWidth, kFigureHeight, kPairSheet, std::int16_t(pair));
    mdlCharAnime::PresentScene();
}

// 23 beats of the pair alone, 200 ms each, their two poses from `base` alternating; the pair-frame
// counter follows and ends at 0.
void Studying(int base, int& w) {
    for (int i = 0; i <= 22; ++i) {
        w = i % 2;
        Beat(std::nullopt, base + w);
        Pause(200);
    }
}

// フィッカ along a path, the pair in frame base + w; w switches after every fourth step (path 3:
// every second). `afterStep` runs after the beat of each step, its pause included.
template <typename F>
void Walk(int path, int base, int& w, F afterStep) {
    const int every = path == 3 ? 2 : 4;
    for (int s = 0; s < kHopPathLength[path]; ++s) {
        const HopStep& step = HopPathTable[path][s];
        Beat(Fikka{step.x, step.y, PathFrame(path, s)}, base + w);
        Pause(step.pause);
        if (s % every == 0) w ^= 1;
        afterStep(s);
    }
}
void Walk(int path, int base, int& w) {
    Walk(path, base, w, [](int) {});
}

// Beats with フィッカ standing at the table's end, each followed by a Wait.
void Standing(std::initializer_list<std::pair<int, int>> frames, int tenths) {
    for (const auto& [fikka, pair] : frames) {
        Beat(Fikka{140, 90, std::int16_t(fikka)}, pair);
        Wait(tenths);
    }
}

}  // namespace

void BuildHopPaths() {
    const std::pair<const Point*, int> paths[kHopPaths] = {
        {kPath0, 29}, {kPath1, 27}, {kPath2, 24}, {kPath3, 8}};
    for (int p = 0; p < kHopPaths; ++p)
        for (int s = 0; s < kHopSteps; ++s)
            HopPathTable[p][s] = s < paths[p].second
                                     ? HopStep{paths[p].first[s].x, paths[p].first[s].y, paths[p].first[s].pause}
                                     : HopStep{};
}

frmPestivoBuffer::frmPestivoBuffer() : frmImageBuffer(kBufferDef) {}

void RunScene() {
    int w = 0;  // the pair-frame counter, kept from one phase to the next
    Studying(0, w);
    Walk(0, 0, w, [](int s) {
        if (s == 8) scene::PlayWave("0511.wav");
    });
    Studying(2, w);
    Walk(1, 2, w, [](int s) {
        if (s == 21) scene::PlayWave("0512.wav");
    });
    Studying(2, w);
    Walk(2, 2, w);  // she ends at (140, 90), frame 2

    // Her question; picture and input stand still while she speaks.
    scene::PlayVoice("0513.wav");
    scene::WaitVoiceSilent(scene::VoiceWait::Frozen);
    Wait(5);
    scene::PlayWave("0514.wav");
    Standing({{3, 4}, {4, 5}, {4, 4}}, 5);
    scene::PlayWave("0515.wav");
    Standing({{4, 5}, {4, 4}, {4, 5}, {4, 4}, {5, 5}, {5, 4}, {5, 5}, {5, 4}, {5, 5}}, 5);
    for (int i = 0; i <= 9; ++i) Standing({{5, i % 2}}, 2);
    Standing({{4, 1}}, 2);

    // She talks while the two write on.
    scene::PlayVoice("0516.wav");
    w = 1;
    while (scene::IsVoicePlaying() == true) {
        Beat(Fikka{140, 90, 4}, w);
        Pause(200);
        w ^= 1;
    }
    Wait(4);
    Walk(3, 0, w);
    Studying(0, w);
    scene::ClearWindow();
    Wait(20);
}

SaverProfile MakeProfile() {
    SaverProfile p;
    p.title = kTitle;
    p.key = kSaverKey;
    p.previewCaption = "ペスティヴォ\u3000Preview";
    p.previewPicture = Pic("frmPreview.picPreview#0");
    p.offScreenSize = std::nullopt;                 // it keeps its design size, 380x230
    p.sceneBox = SceneBox{130, 125, 380, 230};
    p.imageBuffer = []() -> frmImageBuffer& {
        if (!g_buffer) g_buffer = new frmPestivoBuffer();
        return *g_buffer;
    };
    p.runScene = RunScene;
    p.afterLoad = BuildHopPaths;
    return p;
}

void InstallPictures() {
    SetPictureSource([](const std::string& name) {
        return assets::LoadPictureByName("pestivo", &assets::pestivo::Embedded, name);
    });
}

void NewBufferForTests() { g_buffer = nullptr; }

}  // namespace pestivo
