/*
 * Presents a fired alarm or countdown in a borderless character window beside the clock.
 * ShowCharacterWindow sets the presentation and loads the window. Form_Load draws, animates and
 * speaks, holds three seconds and returns, and ShowCharacterWindow then unloads the window. For
 * the alarm, the heroine's figure alternates between two frames while her voice plays through MCI;
 * for the countdown, a still figure and picCharMipo are drawn and one fixed clip plays. Every
 * drawing is composed from hidden picture boxes in picOffScreen before a single copy to the
 * window.
 */
#include "clocks/shared/frm_char.h"

#include <array>

#include "assets/lists/character_window.h"
#include "assets/pictures.h"
#include "clocks/shared/clock_host.h"
#include "clocks/shared/clock_state.h"
#include "clocks/shared/clock_voice.h"
#include "clocks/shared/clock_window.h"
#include "platform/forms/application.h"
#include "platform/gfx/raster.h"
#include "platform/sound/mci.h"
#include "platform/time/clock.h"
#include "voice/voice.h"

namespace clocks {

using platform::BitBlt;
using platform::ControlDef;
using platform::ControlKind;
using platform::RasterOp;

namespace {

// The character window's pictures, the same list in both clocks' picture lists.
constexpr assets::PictureEntry kCharacterWindowPictures[] = {ASSETS_CHARACTER_WINDOW_PICTURES};

// A picture name of the window definition below; a name missing from the list does not compile.
consteval const char* CharacterPicture(const char* nameAndIndex) {
    return assets::CheckedPictureName(kCharacterWindowPictures, nameAndIndex);
}

// Geometry in window pixels: each figure frame is a 120 square drawn at (44, 86) for the alarm or
// (16, 86) for the countdown, and the background covers the top 208 by 224.
constexpr int kFigureSize = 120;
constexpr int kFigureX = 44, kFigureY = 86;        // the alarm figure on the window
constexpr int kTimerFigureX = 16;                  // the countdown figure, beside the turtle
constexpr int kMipoX = 104, kMipoY = 160, kMipoWidth = 86, kMipoHeight = 46;
constexpr int kBackgroundWidth = 208, kBackgroundHeight = 224;

// Every picture control starts hidden; the code here uses them only as BitBlt sources.
ControlDef Pic(const char* name, int index, int w, int h, const char* picture) {
    ControlDef d;
    d.name = name;
    d.index = index;
    d.kind = ControlKind::PictureBox;
    d.width = w, d.height = h;
    d.picture = picture ? picture : "";
    d.visible = false;
    return d;
}

// Each figure strip is 240 wide, holding two 120 frames side by side. picOffScreen has no picture
// and is resized before each drawing.
platform::FormDef MakeDef() {
    platform::FormDef f;
    f.caption = "Form1";
    f.border = platform::BorderStyle::None;
    f.showInTaskbar = false;
    f.width = 208;
    f.height = 248;
    f.backColor = {255, 255, 255};
    f.autoRedraw = false;
    f.controls = {
        Pic("picBG", 0, 208, 224, CharacterPicture("frmChar.picBG#0")),
        Pic("picBG", 1, 208, 224, CharacterPicture("frmChar.picBG#1")),
        Pic("picTimerChar", 0, 240, 120, CharacterPicture("frmChar.picTimerChar#0")),
        Pic("picTimerChar", 1, 240, 120, CharacterPicture("frmChar.picTimerChar#1")),
        Pic("picTimerChar", 2, 240, 120, CharacterPicture("frmChar.picTimerChar#2")),
        Pic("picTimerChar", 3, 240, 120, CharacterPicture("frmChar.picTimerChar#3")),
        Pic("picTimerChar", 4, 240, 120, CharacterPicture("frmChar.picTimerChar#4")),
        Pic("picTimerCharMask", 0, 240, 120, CharacterPicture("frmChar.picTimerCharMask#0")),
        Pic("picTimerCharMask", 1, 240, 120, CharacterPicture("frmChar.picTimerCharMask#1")),
        Pic("picTimerCharMask", 2, 240, 120, CharacterPicture("frmChar.picTimerCharMask#2")),
        Pic("picTimerCharMask", 3, 240, 120, CharacterPicture("frmChar.picTimerCharMask#3")),
        Pic("picTimerCharMask", 4, 240, 120, CharacterPicture("frmChar.picTimerCharMask#4")),
        Pic("picCharMipo", -1, 86, 46, CharacterPicture("frmChar.picCharMipo")),
        Pic("picCharMipoMask", -1, 86, 46, CharacterPicture("frmChar.picCharMipoMask")),
        Pic("picOffScreen", -1, 120, 120, nullptr),
    };
    return f;
}

const platform::FormDef& FrmCharDef() {
    static const platform::FormDef def = MakeDef();
    return def;
}

// The alarm heroine, the first one for a value out of range.
int HeroineOrFirst(int c) { return (c >= 0 && c < kHeroineCount) ? c : 0; }

}  // namespace

frmChar::frmChar() : Form(FrmCharDef()) {}

// Runs the whole presentation before returning: always on top, outline, background, position,
// show, figure and voice, then a three-second hold. Only after that does presented_ become true,
// so an activation during the presentation leaves the window open.
void frmChar::Form_Load() {
    presented_ = false;
    // On top without touching the settings file, whichever rule the clock writes ZOrder by.
    clocks::SetAlwaysOnTop(*this, true, false, Settings().File(), clocks::ZOrderSaveRule::WhenSave);
    ShapeCharacterWindow(*this);
    // Any presentation other than 1, such as 0 or 7, gives the alarm look.
    const int mode = presentation_ == 1 ? 1 : 0;
    SetPicture(picBG[mode].GetPicture());
    const platform::Form& clock = *Host().window;
    // The window is placed 56 px right of the clock's left edge, at the same top.
    Move(clock.Left() + 56, clock.Top(), Width(), Height());
    Show();
    if (mode == 0) {
        // Frame 0 before the voice shows the figure at once. After the voice, the figure is put
        // back on frame 0, whichever frame the loop stopped on.
        AnimateAlarmCharacter(0);
        // The alarm voice is number 191 plus the heroine, so 191 to 195.
        SpeakAnimation(mdlClockVoice::VoiceFolder + mdlClnVoice::VoiceFileName(191 + HeroineOrFirst(AlarmHeroine)), *this);
        AnimateAlarmCharacter(0);
    } else {
        AnimateTimerCharacter();
        // The countdown clip is the same for every heroine; only the figure differs.
        PlayClockSound(mdlClockVoice::VoiceFolder + "0201.wav", 0);
    }
    platform::Sleep(3000);
    presented_ = true;
}

void frmChar::Form_Activate() {
    if (presented_) Unload();
}

// Composes the figure over its background square in picOffScreen and copies only the finished
// square to the window. Frame f reads from x = 120 f in the strips, so f 1 takes the right half.
void frmChar::AnimateAlarmCharacter(std::int16_t f) {
    const int c = HeroineOrFirst(AlarmHeroine);
    const int mode = presentation_ == 1 ? 1 : 0;
    // AnimateTimerCharacter sizes the shared picOffScreen to 208 by 224, so it is set back to a
    // 120 square on each call.
    picOffScreen.Move(picOffScreen.Left(), picOffScreen.Top(), kFigureSize, kFigureSize);
    platform::Picture& buffer = picOffScreen.Canvas();
    const platform::PictureBox& bg = picBG[mode];
    const platform::PictureBox& figure = picTimerChar[c];
    const platform::PictureBox& mask = picTimerCharMask[c];
    BitBlt(buffer, 0, 0, kFigureSize, kFigureSize, bg.Canvas(), kFigureX, kFigureY, RasterOp::SrcCopy);
    BitBlt(buffer, 0, 0, kFigureSize, kFigureSize, mask.Canvas(), f * kFigureSize, 0, RasterOp::SrcErase);
    BitBlt(buffer, 0, 0, kFigureSize, kFigureSize, figure.Canvas(), f * kFigureSize, 0, RasterOp::SrcInvert);
    BitBlt(Canvas(), kFigureX, kFigureY, kFigureSize, kFigureSize, buffer, 0, 0, RasterOp::SrcCopy);
    Refresh();
}

void frmChar::AnimateTimerCharacter() {
    const int c = HeroineOrFirst(AlarmHeroine);
    const int mode = presentation_ == 1 ? 1 : 0;
    // Draws the whole background once, with a still frame 0 of the figure and picCharMipo,
    // composed off screen in the same mask-then-figure order.
    picOffScreen.Move(picOffScreen.Left(), picOffScreen.Top(), kBackgroundWidth, kBackgroundHeight);
    platform::Picture& buffer = picOffScreen.Canvas();
    const platform::PictureBox& bg = picBG[mode];
    BitBlt(buffer, 0, 0, kBackgroundWidth, kBackgroundHeight, bg.Canvas(), 0, 0, RasterOp::SrcCopy);
    BitBlt(buffer, kTimerFigureX, kFigureY, kFigureSize, kFigureSize, picTimerCharMask[c].Canvas(), 0, 0,
           RasterOp::SrcErase);
    BitBlt(buffer, kTimerFigureX, kFigureY, kFigureSize, kFigureSize, picTimerChar[c].Canvas(), 0, 0,
           RasterOp::SrcInvert);
    BitBlt(buffer, kMipoX, kMipoY, kMipoWidth, kMipoHeight, picCharMipoMask.Canvas(), 0, 0, RasterOp::SrcErase);
    BitBlt(buffer, kMipoX, kMipoY, kMipoWidth, kMipoHeight, picCharMipo.Canvas(), 0, 0, RasterOp::SrcInvert);
    BitBlt(Canvas(), 0, 0, kBackgroundWidth, kBackgroundHeight, buffer, 0, 0, RasterOp::SrcCopy);
    Refresh();
}

// Opens the file under the MCI alias wavefiles and plays it. Every 150 ms it asks for the mode and
// flips the figure between frames 0 and 1. It closes the alias and returns when the mode reads
// stopped or any command fails.
void frmChar::SpeakAnimation(const std::string& strPlayFile, const platform::Form& objApp) {
    std::array<char, 256> reply{};
    const platform::WindowHandle hwnd = objApp.Hwnd();
    auto send = [&](std::string_view command) { return platform::mciSendString(command, reply, hwnd); };
    // On a failed open no frame is drawn; the figure stays as it was drawn before.
    if (std::uint32_t error = send(mdlClnVoice::OpenVoiceCommand(strPlayFile)); error != 0) {
        platform::mciGetErrorString(error, reply);
        send("close wavefiles");
        return;
    }
    send("play wavefiles");
    std::int16_t f = 0;
    for (;;) {
        if (std::uint32_t error = send("status wavefiles mode"); error != 0) {
            platform::mciGetErrorString(error, reply);
            send("close wavefiles");
            return;
        }
        if (platform::MciReplyText(reply) == "stopped") {
            send("stop wavefiles");
            send("close wavefiles");
            return;
        }
        AnimateAlarmCharacter(f);
        platform::Sleep(150);
        f = f == 0 ? 1 : 0;
    }
}

void ShowCharacterWindow(std::int16_t presentation) {
    frmChar& window = *Host().character;
    // One window at a time: a firing that comes while the last one waits for its close takes
    // its place.
    if (window.IsLoaded()) window.Unload();
    // Set before Load, since Form_Load reads the presentation to choose the background, figure and
    // voice.
    window.SetPresentation(presentation);
    window.Load();
    // The presentation is over: the window goes now, without processing pending events, so
    // that the firing handler finishes its own steps before any input that came meanwhile (a
    // click on the settings button) is handled. A window manager that activates the window
    // first closes it the same way, through its activation.
    if (window.IsLoaded()) window.Unload();
}

}  // namespace clocks
