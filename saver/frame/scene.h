#pragma once
// What a scene calls besides the sprite routines: pauses, clearing the window, presenting a part
// of the off-screen picture at a place, copies straight onto the window, the voices and simple
// sounds of the saver's voice folder, the waits for a voice's end, the random generator's
// reseeds and the intervals of timers.
//
// Every one of these calls, and every call of the frame's drawing routines and of Wait, is told
// to the scene observer as it begins (before any event processing of the call), with the time of
// the clock: a test records the calls and checks the scene's script as a trace on the virtual
// clock, and the last call of a trace is the one inside which the saver ended.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"

namespace saver_frame {

// One call of a scene, as the observer sees it.
struct SceneCall {
    enum class Kind {
        Background,      // DrawBackground
        ClearOffScreen,  // picOffScreen cleared to black
        Sprite,          // a frame of a sheet into picOffScreen (masked or not)
        Present,         // picOffScreen (src, w x h) to the window at (x, y)
        WindowCopy,      // a copy straight onto the window, at (x, y), w x h
        Clear,           // the window cleared to black
        Sleep,           // amount: ms
        Wait,            // amount: tenths of a second
        PlayWave,        // file, amount: the flags as given (the no-default flag is added)
        PlayVoice,       // file
        VoicePoll,       // answer: what IsVoicePlaying said
        StopVoice,
        Reseed,
        TimerInterval,   // file: the timer's name, amount: ms
    };
    Kind kind;
    std::int64_t ms = 0;        // the clock's monotonic milliseconds when the call began
    int x = 0, y = 0;           // Sprite, Present, WindowCopy: the place
    int width = 0, height = 0;  // Sprite (frame size), Present, WindowCopy
    int srcX = 0, srcY = 0;     // Present, WindowCopy: where in the source
    int sheet = 0, frame = 0;   // Sprite
    bool masked = true;         // Sprite: drawn with its mask
    int amount = 0;
    std::string file;           // PlayWave, PlayVoice: the full path
    std::optional<bool> answer; // VoicePoll
};

// The observer of every scene call (tests). Empty: none.
void SetSceneObserver(std::function<void(const SceneCall&)> observer);
// Tells the observer of a call (the time is filled in here). Scenes with drawing routines of
// their own report them through this.
void TellScene(SceneCall call);

namespace scene {

// Sleep, which processes nothing.
void Pause(std::int64_t ms);

// The saver window cleared to its black background, its persistent image included.
void ClearWindow();

// Processes pending events, then clears picOffScreen to black.
void ClearOffScreen();

// Processes pending events, copies the part (srcX, srcY, w x h) of picOffScreen to the window
// at (x, y) and refreshes it: a moving strip, a narrow frame, a side figure.
void PresentAt(int srcX, int srcY, int w, int h, int x, int y);

// A copy straight onto the window's drawing surface, without refreshing it (a wipe copies many
// small pieces, then refreshes once with RefreshWindow).
void CopyToWindow(const platform::Picture& source, int srcX, int srcY, int w, int h, int x, int y);
void RefreshWindow();

// ---- Voices and sounds of the saver's voice folder (file names such as "0499.wav").

// The simple sound call with the given flags (1: return at once) and always the no-default
// flag: a missing file stays silent, and a synchronous call for it takes no time.
void PlayWave(std::string_view fileName, std::int16_t flags = 1);
// The voice of the saver window under "wavefiles".
void PlayVoice(std::string_view fileName);
std::optional<bool> IsVoicePlaying();
void StopVoice();

enum class VoiceWait {
    Frozen,            // nothing else happens: no drawing, no input, no timers
    ProcessingEvents,  // pending events are processed at every poll
};
// Polls the voice 10 ms apart until it is no longer playing (false or empty); the first poll
// comes at once, so a voice that does not play costs no time. `eachPoll` runs after every poll
// that found the voice still playing, before the pause.
void WaitVoiceSilent(VoiceWait how, const std::function<void()>& eachPoll = {});

// ---- The run time's random generator.
void Randomize();  // reseed from the clock
double Rnd();      // r in [0, 1)

// ---- Timers driving a scene.
void SetTimerInterval(platform::TimerControl& timer, int ms);

}  // namespace scene
}  // namespace saver_frame
