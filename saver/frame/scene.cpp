// The scene services of the frame, each told to the scene observer.

#include "saver/frame/scene.h"

#include <utility>

#include "platform/gfx/raster.h"
#include "platform/saver/saver.h"
#include "platform/sound/simple_sound.h"
#include "platform/time/clock.h"
#include "platform/time/random.h"
#include "saver/frame/frame.h"
#include "voice/voice.h"

namespace saver_frame {

using namespace platform;
using Kind = SceneCall::Kind;

namespace {
// A function-local static, built on first use, so SetSceneObserver works whenever it is called;
// empty means nobody observes.
std::function<void(const SceneCall&)>& Observer() {
    static std::function<void(const SceneCall&)> observer;
    return observer;
}
}  // namespace

void SetSceneObserver(std::function<void(const SceneCall&)> observer) { Observer() = std::move(observer); }

// Every scene service reports itself here before it acts.
void TellScene(SceneCall call) {
    auto& observer = Observer();
    // Without an observer nothing is stamped, so the clock is not read.
    if (!observer) return;
    // The stamp is the monotonic time when the call was made, before the action, e.g. before a
    // Sleep.
    call.ms = CurrentClock().MonotonicMs();
    observer(call);
}

namespace scene {

void Pause(std::int64_t ms) {
    TellScene({.kind = Kind::Sleep, .amount = int(ms)});
    Sleep(ms);
}

void ClearWindow() {
    TellScene({.kind = Kind::Clear});
    auto& form = SaverForm();
    const bool persistent = form.AutoRedraw();
    // AutoRedraw is forced on only for the clear and refresh, then set back, so the caller's
    // setting survives.
    form.SetAutoRedraw(true);
    form.Cls();
    form.Refresh();
    form.SetAutoRedraw(persistent);
}

void ClearOffScreen() {
    TellScene({.kind = Kind::ClearOffScreen});
    // Pending events run before the off-screen picture is blackened, as in the other drawing
    // routines.
    DoEvents();
    ImageBuffer().picOffScreen.Canvas().Fill(Color{0, 0, 0});
}

void PresentAt(int srcX, int srcY, int w, int h, int x, int y) {
    TellScene({.kind = Kind::Present, .x = x, .y = y, .width = w, .height = h, .srcX = srcX, .srcY = srcY});
    // The events' processing shows whatever else was drawn on the window, so that afterwards
    // only this copy's rectangle can differ from the screen.
    DoEvents();
    auto& form = SaverForm();
    BitBlt(form.Canvas(), x, y, w, h, std::as_const(ImageBuffer().picOffScreen).Canvas(), srcX, srcY,
           RasterOp::SrcCopy);
    // Only the copied rectangle is refreshed; the earlier DoEvents has already shown everything
    // else.
    saver::RefreshWithin(form, {{x, y, w, h}});
}

// Copies straight to the window without processing events or refreshing; RefreshWindow shows the
// result.
void CopyToWindow(const Picture& source, int srcX, int srcY, int w, int h, int x, int y) {
    TellScene({.kind = Kind::WindowCopy, .x = x, .y = y, .width = w, .height = h, .srcX = srcX, .srcY = srcY});
    BitBlt(SaverForm().Canvas(), x, y, w, h, source, srcX, srcY, RasterOp::SrcCopy);
}

void RefreshWindow() { SaverForm().Refresh(); }

// ---- Voices and sounds.

namespace {
// Plain concatenation: no separator is added between the folder and the file name.
std::string InVoiceFolder(std::string_view fileName) { return mdlClnVoice::VoiceFolder + std::string(fileName); }
mdlClnVoice::WindowHandle SaverWindow() { return SaverForm().Hwnd(); }
}  // namespace

void PlayWave(std::string_view fileName, std::int16_t flags) {
    const std::string file = InVoiceFolder(fileName);
    TellScene({.kind = Kind::PlayWave, .amount = flags, .file = file});
    // The observer sees the caller's flags, and the player always gets kSndNoDefault added.
    mdlClnVoice::PlayWave(file, std::int16_t(flags | std::int16_t(kSndNoDefault)));
}

void PlayVoice(std::string_view fileName) {
    const std::string file = InVoiceFolder(fileName);
    TellScene({.kind = Kind::PlayVoice, .file = file});
    mdlClnVoice::PlayVoice(file, SaverWindow());
}

std::optional<bool> IsVoicePlaying() {
    const std::optional<bool> answer = mdlClnVoice::IsVoicePlaying(SaverWindow());
    // Told after the answer is known, so the observer records what the scene saw.
    TellScene({.kind = Kind::VoicePoll, .answer = answer});
    return answer;
}

void StopVoice() {
    TellScene({.kind = Kind::StopVoice});
    mdlClnVoice::StopVoice(SaverWindow());
}

void WaitVoiceSilent(VoiceWait how, const std::function<void()>& eachPoll) {
    mdlClnVoice::WaitVoiceSilent(SaverWindow(), how == VoiceWait::ProcessingEvents,
                                 [&](std::optional<bool> answer) {
                                     TellScene({.kind = Kind::VoicePoll, .answer = answer});
                                     // Each poll is reported. eachPoll runs only while the answer
                                     // is true, not on false or no answer.
                                     if (answer == true && eachPoll) eachPoll();
                                 });
}

// ---- Random generator and timers.

void Randomize() {
    // The reseed is reported before it happens; the platform call still counts it when a scripted
    // source is set.
    TellScene({.kind = Kind::Reseed});
    platform::Randomize();
}

// Draws are not reported to the observer.
double Rnd() { return platform::Rnd(); }

void SetTimerInterval(TimerControl& timer, int ms) {
    // The timer's name travels in the file field of the call.
    TellScene({.kind = Kind::TimerInterval, .amount = ms, .file = timer.Name()});
    timer.SetInterval(ms);
}

}  // namespace scene
}  // namespace saver_frame
