/*
 * Plays one fixed story: a typing phase, twelve voiced dialogue lines, then a cleared window and
 * two seconds of black, after which the frame calls RunScene again. Every picture is a Beat that
 * draws the background, the hacker, the girl and then presents. The dialogue is data: each Line
 * pairs a voice with Step arrays, one replayed while the voice plays and one played once after it.
 * The picture form is built on first request by the profile's imageBuffer callback and kept in
 * g_buffer, and main installs the picture source before RunSaver starts.
 */
#include "saver/scenes/codrixa/scene.h"

#include <span>

#include "assets/codrixa_pictures.h"
#include "saver/frame/scene.h"

namespace codrixa {

using namespace platform;
using namespace saver_frame;

namespace {

// A picture name of the window definitions, checked against the saver's list when compiled.
consteval const char* Pic(const char* nameAndIndex) {
    return assets::CheckedPictureName(assets::lists::kCodrixa, nameAndIndex);
}

// Set by the imageBuffer callback on first request; NewBufferForTests sets it back to null so the
// next request builds a new form.
frmCodrixaBuffer* g_buffer = nullptr;

// The sheet widths divided by kFigureWidth (60) give 10 hacker frames and 14 girl frames, the
// frame bounds the scene test checks.
const FormDef kBufferDef{
    .caption = "frmImageBuffer",
    .border = BorderStyle::None,
    .showInTaskbar = false,
    .width = 700,
    .height = 500,
    .controls =
        {
            {.name = "picBG", .width = 360, .height = 260, .picture = Pic("frmImageBuffer.picBG"), .autoRedraw = true},
            {.name = "picChar", .index = 0, .width = 600, .height = 120, .picture = Pic("frmImageBuffer.picChar#0"),
             .autoRedraw = true},
            {.name = "picChar", .index = 1, .width = 840, .height = 120, .picture = Pic("frmImageBuffer.picChar#1"),
             .autoRedraw = true},
            {.name = "picCharMask", .index = 0, .width = 600, .height = 120,
             .picture = Pic("frmImageBuffer.picCharMask#0"), .autoRedraw = true},
            {.name = "picCharMask", .index = 1, .width = 840, .height = 120,
             .picture = Pic("frmImageBuffer.picCharMask#1"), .autoRedraw = true},
            {.name = "picOffScreen", .width = 360, .height = 260, .autoRedraw = true, .backColor = {0, 0, 0}},
        },
};

// ---- The scene's steps.

using scene::Pause;
using mdlDisplaySetting::Wait;

// One picture: background, the hacker, the girl (always in this order), present.
void Beat(int hacker, int girl) {
    mdlCharAnime::DrawBackground();
    mdlCharAnime::DrawSprite(kHackerX, kFigureY, kFigureWidth, kFigureHeight, kHackerSheet, std::int16_t(hacker));
    mdlCharAnime::DrawSprite(kGirlX, kFigureY, kFigureWidth, kFigureHeight, kGirlSheet, std::int16_t(girl));
    mdlCharAnime::PresentScene();
}

// A beat of the script: the two frames, then a pause in ms or a Wait in tenths (or nothing).
struct Step {
    // Frame indices into the hacker's and the girl's sheets.
    int hacker, girl;
    int sleepMs = 0;
    // Takes priority over sleepMs in Play; for example {3, 6, 0, 20} waits 20 tenths, which is two
    // seconds.
    int waitTenths = 0;
};

void Play(const Step& s) {
    Beat(s.hacker, s.girl);
    // With both delays zero, the beat is drawn and the next step follows at once.
    if (s.waitTenths > 0) Wait(s.waitTenths);
    else if (s.sleepMs > 0) Pause(s.sleepMs);
}

// A line of the dialogue: its voice, the beats drawn while the voice plays (one pass per poll),
// and the beats after it.
struct Line {
    const char* voice;
    std::span<const Step> talking;
    std::span<const Step> after;
};

// One pass of kTalk1 takes 4 × 100 = 400 ms, so a voice lasting 600 ms is found playing by two
// polls.
constexpr Step kTalk1[] = {{0, 2, 100}, {1, 2, 100}, {0, 3, 100}, {1, 3, 100}};
constexpr Step kAfter1[] = {{0, 2, 200}, {0, 4, 250}, {0, 2, 200}};
constexpr Step kTalk2[] = {{0, 2, 100}, {1, 2, 100}};
constexpr Step kAfter2[] = {{0, 2, 200}, {0, 4, 250}, {0, 2, 300}};
constexpr Step kTalk3[] = {{2, 2, 200}, {3, 2, 200}};
constexpr Step kAfter3[] = {{3, 2, 200}, {5, 4, 200}, {3, 2, 200}, {3, 4, 200}, {3, 2, 200}};
constexpr Step kTalk4[] = {{3, 6, 200}, {3, 7, 200}};
constexpr Step kAfter4[] = {{3, 6, 200}, {3, 8, 200}, {3, 6, 200}};
// Shared by the four lines in which the hacker speaks.
constexpr Step kTalkHacker[] = {{3, 6, 200}, {2, 6, 200}};  // lines 5, 6, 8 and 12
constexpr Step kAfter5[] = {{3, 6, 500}};
constexpr Step kAfter6[] = {{3, 6, 300}, {3, 8, 200}, {3, 6, 200}, {3, 8, 200}, {3, 6, 500}};
constexpr Step kTalk7[] = {{3, 6, 200}, {3, 7, 200}};
constexpr Step kAfter7[] = {{3, 6, 200}, {5, 6, 250}, {3, 6, 200}};
constexpr Step kAfter8[] = {{3, 10, 300}};
constexpr Step kTalk9[] = {{3, 10, 200}, {3, 11, 200}};
constexpr Step kAfter9[] = {{3, 12, 200}, {3, 10, 200}, {3, 12, 200}};
constexpr Step kTalk10[] = {{7, 10, 200}, {6, 10, 200}};
constexpr Step kAfter10[] = {{7, 10, 300}};
constexpr Step kTalk11[] = {{7, 10, 200}, {7, 11, 200}};
constexpr Step kAfter11[] = {{7, 10, 200}, {9, 12, 200}, {7, 10, 200}, {7, 12, 200}, {7, 10, 200}};
constexpr Step kAfter12[] = {{3, 6, 200}, {5, 6, 200}, {3, 6, 0, 20}, {3, 8, 200},
                             {3, 6, 200}, {3, 8, 200}, {3, 6, 0, 20}};

constexpr Line kDialogue[] = {
    {"0518.wav", kTalk1, kAfter1},       {"0519.wav", kTalk2, kAfter2},
    {"0520.wav", kTalk3, kAfter3},       {"0521.wav", kTalk4, kAfter4},
    {"0522.wav", kTalkHacker, kAfter5},  {"0523.wav", kTalkHacker, kAfter6},
    {"0524.wav", kTalk7, kAfter7},       {"0525.wav", kTalkHacker, kAfter8},
    {"0526.wav", kTalk9, kAfter9},       {"0527.wav", kTalk10, kAfter10},
    {"0528.wav", kTalk11, kAfter11},     {"0529.wav", kTalkHacker, kAfter12},
};

// Each of the 24 rounds takes 200 ms, and rounds 3, 7, 11, 15, 19 and 23 take 400 ms more, giving
// 7200 ms. Counting one opening beat, two beats per round and two more in each of those six rounds
// gives 61 pictures.
void Typing() {
    Beat(0, 0);
    for (int i = 0; i < 24; ++i) {
        // Rounds 0, 8 and 16 start 2400 ms apart, because eight rounds take 8 × 200 + 2 × 400 ms.
        if (i % 8 == 0) scene::PlayWave("0517.wav");  // the typing sound, asynchronous
        Play({0, 0, 100});
        // This beat has no delay of its own; the next Pause holds it on screen.
        Beat(1, 0);
        if (i % 8 == 3) {  // the girl blinks
            Pause(300);
            Play({0, 0, 100});
            Beat(1, 1);
        }
        if (i % 8 == 7) {  // a short stop in the typing
            Pause(300);
            Play({1, 1, 100});
            Beat(1, 0);
        }
        Pause(100);
    }
}

void Speak(const Line& line) {
    scene::PlayVoice(line.voice);
    // Asked before every pass: a voice that does not play draws nothing.
    while (scene::IsVoicePlaying() == true)
        for (const Step& s : line.talking) Play(s);
    for (const Step& s : line.after) Play(s);
}

}  // namespace

frmCodrixaBuffer::frmCodrixaBuffer() : frmImageBuffer(kBufferDef) {}

void RunScene() {
    Typing();
    for (const Line& line : kDialogue) Speak(line);
    // After the clear, Wait(20) keeps the window black for two seconds before the frame starts the
    // next story.
    scene::ClearWindow();
    Wait(20);
}

SaverProfile MakeProfile() {
    SaverProfile p;
    p.title = kTitle;
    p.key = kSaverKey;
    p.previewCaption = "コドリクサ\u3000Preview";
    p.previewPicture = Pic("frmPreview.picPreview#0");
    p.imageBuffer = []() -> frmImageBuffer& {
        if (!g_buffer) g_buffer = new frmCodrixaBuffer();
        return *g_buffer;
    };
    p.runScene = RunScene;
    return p;
}

void InstallPictures() {
    // Every picture name, including the preview picture, is resolved from the embedded "codrixa"
    // set.
    SetPictureSource([](const std::string& name) {
        return assets::LoadPictureByName("codrixa", &assets::codrixa::Embedded, name);
    });
}

// The old form is not destroyed, only forgotten.
void NewBufferForTests() { g_buffer = nullptr; }

}  // namespace codrixa
