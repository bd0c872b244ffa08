// The full-screen saver window, the display mode switch, the waits and the sprite routines.

#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/time/clock.h"

#include "platform/desktop/desktop.h"
#include "platform/gfx/raster.h"
#include "platform/saver/saver.h"
#include "saver/frame/frame.h"
#include "saver/frame/scene.h"
#include "voice/voice.h"

namespace saver_frame {

using namespace platform;

namespace {
FormDef MakeSaverDef() {
    return FormDef{
        .caption = Profile().key,
        .border = BorderStyle::None,
        .showInTaskbar = false,
        .width = 640,
        .height = 480,
        .backColor = {0, 0, 0},
        .autoRedraw = true,
        .keyPreview = true,
    };
}
}  // namespace

// ---- frmSaver

frmSaver::frmSaver() : FormDef(MakeSaverDef()), Form(static_cast<const FormDef&>(*this)) {}

void frmSaver::Form_Load() {
    const SaverProfile& p = Profile();
    saver::DetachInputMethod(*this);              // every key press arrives as a key event
    saver::SetScreenSaverRunning(true);
    saver::ShowCursor(false);
    mdlDisplaySetting::SetDisplayMode(1);         // 640x480
    const auto cursor = desktop::GetCursorPos();  // after the switch
    RememberedCursor = {cursor.x, cursor.y};
    Move(0, 0, saver::ScreenWidth(), saver::ScreenHeight());  // maximised on the screen it sees
    // Topmost, covering the screen, shown. Where the pointer is becomes known for sure only as
    // it first enters the shown window (a display server may report a stale place before): the
    // place it entered at is remembered then, and only a move from there counts.
    saver::ShowSaverWindow(*this, [this](int x, int y) { RememberedCursor = {x, y}; });
    ImageBuffer().Load();
    mdlClnVoice::SetVoiceFolder(App::Path().string(), mdlClnVoice::kSaverVoiceFolder);
    if (p.offScreenSize) {
        auto& off = ImageBuffer().picOffScreen;
        off.Move(off.Left(), off.Top(), p.offScreenSize->width, p.offScreenSize->height);
    }
    if (p.afterLoad) p.afterLoad();
    Show();
    switch (p.loop) {
        case SceneLoop::None:
            return;
        case SceneLoop::EventsThenScene:
            for (;;) {
                DoEvents();
                if (p.runScene) p.runScene();
            }
        case SceneLoop::SceneOnly:
            for (;;) {
                if (p.runScene) p.runScene();
                else DoEvents();  // nothing to run: at least let input through
            }
    }
}

void frmSaver::Form_KeyDown(int&, int) { PasswordCheck(); }
void frmSaver::Form_MouseDown(const MouseEvent&) { PasswordCheck(); }

void frmSaver::Form_MouseMove(const MouseEvent&) {
    // The event's own coordinates are not used: only a real change of the pointer's position
    // on the screen counts, by one pixel already.
    const auto now = desktop::GetCursorPos();
    if (now.x != RememberedCursor.x || now.y != RememberedCursor.y) PasswordCheck();
}

void frmSaver::Form_QueryUnload(int& cancel, UnloadMode mode) {
    // The session ends: end here, so that the scene loop below does not go on without its
    // window; the end guards put the screen back.
    if (mode == UnloadMode::SessionEnd) End();
    // A close request from outside (the window manager, a task list, another program) is input
    // like a key: the window stays, and only the password check may end the program.
    if (mode == UnloadMode::UserClose || mode == UnloadMode::TaskList) {
        cancel = 1;
        PasswordCheck();
    }
}

void frmSaver::PasswordCheck() {
    if (checking_) return;  // the dialog is open: its owner takes no further input
    checking_ = true;
    saver::ShowCursor(true);
    const int verified = saver::VerifyScreenSavePwd(this);
    checking_ = false;
    if (verified == 1) {
        saver::SetScreenSaverRunning(false);
        mdlDisplaySetting::SetDisplayMode(-1);
        if (Profile().stopVoiceAtEnd) mdlClnVoice::StopVoice(Hwnd());
        End();  // whatever scene routine runs below is abandoned
    }
    saver::ShowCursor(false);
    const auto cursor = desktop::GetCursorPos();
    RememberedCursor = {cursor.x, cursor.y};
}

// ---- mdlDisplaySetting

namespace mdlDisplaySetting {

void SetDisplayMode(std::int32_t mode) {
    try {
        if (mode == -1) {
            saver::ChangeDisplaySettings(std::nullopt, 0);
            mdlCharAnime::RepaintDesktop();
            return;
        }
        static const saver::DisplayMode kModes[] = {{640, 480}, {800, 600}, {1024, 768}};
        if (mode < 1 || mode > 3) return;
        const saver::DisplayMode record = kModes[mode - 1];
        int r = saver::ChangeDisplaySettings(record, saver::CDS_FULLSCREEN);
        if (r != saver::DISP_CHANGE_SUCCESSFUL) {
            saver::ChangeDisplaySettings(std::nullopt, 0);
            MsgBox(r == saver::DISP_CHANGE_RESTART ? "再起動の必要があります。処理を中止します。"
                                                   : "画面モードの切り換えに失敗しました。処理を中止します。",
                   kOkOnly | kExclamation, Profile().title);
            return;
        }
        r = saver::ChangeDisplaySettings(record, 0);
        if (r != saver::DISP_CHANGE_SUCCESSFUL) saver::ChangeDisplaySettings(std::nullopt, 0);
    } catch (const std::exception&) {
        saver::ChangeDisplaySettings(std::nullopt, 0);
    }
}

void Wait(double count) {
    TellScene({.kind = SceneCall::Kind::Wait, .amount = count >= 1 ? int(std::min(count, 1e9)) : 0});
    if (!(count >= 1)) return;  // 0, negative or not a number: no pause
    const long n = long(std::min(count, 1e9));
    const bool eventsFirst = Profile().waitEventsFirst;
    for (long i = 0; i < n; ++i) {
        if (eventsFirst) DoEvents();
        Sleep(100);
        if (!eventsFirst) DoEvents();
    }
}

}  // namespace mdlDisplaySetting

// ---- mdlCharAnime

namespace mdlCharAnime {

void DrawBackground() {
    TellScene({.kind = SceneCall::Kind::Background});
    DoEvents();
    auto& ib = ImageBuffer();
    const SceneBox& box = Profile().sceneBox;
    BitBlt(ib.picOffScreen.Canvas(), 0, 0, box.width, box.height, std::as_const(ib.picBG).Canvas(), 0, 0,
           RasterOp::SrcCopy);
}

void DrawSprite(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int16_t sheet,
                std::int16_t frame) {
    TellScene({.kind = SceneCall::Kind::Sprite, .x = x, .y = y, .width = w, .height = h, .sheet = sheet,
               .frame = frame});
    DoEvents();
    auto& ib = ImageBuffer();
    if (!ib.picChar.Exists(sheet) || !ib.picCharMask.Exists(sheet)) return;
    Picture& off = ib.picOffScreen.Canvas();
    const std::int64_t sx = std::int64_t(frame) * w;
    if (sx < INT32_MIN || sx > INT32_MAX) return;
    BitBlt(off, x, y, w, h, std::as_const(ib.picCharMask[sheet]).Canvas(), int(sx), 0, RasterOp::SrcErase);
    BitBlt(off, x, y, w, h, std::as_const(ib.picChar[sheet]).Canvas(), int(sx), 0, RasterOp::SrcInvert);
}

void PresentScene() {
    const SceneBox& box = Profile().sceneBox;
    scene::PresentAt(0, 0, box.width, box.height, box.x, box.y);
}

void RepaintDesktop() { saver::RepaintDesktop(); }

}  // namespace mdlCharAnime

}  // namespace saver_frame
