#pragma once
// The voice player (module mdlClnVoice): plays the suite's numbered voice files, either through
// the simple sound call (PlayWave) or as the one voice of the process under the alias
// "wavefiles" of the command-string interface (PlayVoice, then IsVoicePlaying polled until it
// is no longer true, StopVoice at the end). Nothing is ever reported: every failure is
// swallowed, and a voice that cannot be played simply ends at once.
//
// Everything runs on the caller's UI thread. Only PlayWave processes pending events, before
// and after the sound call, through the handler set with SetDoEventsHandler.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mdlClnVoice {

// The caller's window; the commands carry it, but none asks for a notification.
using WindowHandle = std::uintptr_t;

// Folder names below the program's folder.
inline constexpr std::string_view kSaverVoiceFolder = "taviwav";  // the screen savers
inline constexpr std::string_view kMascotVoiceFolder = "wav";     // the mascot (and clocks)

// The one alias under which a voice is open.
inline constexpr std::string_view kVoiceAlias = "wavefiles";

// The program's folder, '/', the voice folder name and '/': set once at start.
extern std::string VoiceFolder;

// VoiceFolder := appPath + "/" + folderName + "/", joined as they are (a separator already at
// the end of appPath is not looked for).
void SetVoiceFolder(std::string_view appPath, std::string_view folderName);

// "0500.wav" for 500: four digits with leading zeros and ".wav".
std::string VoiceFileName(int number);

// The open command of a voice: open "<file>" type waveaudio alias wavefiles.
std::string OpenVoiceCommand(std::string_view file);

// Processes pending events, plays file with the simple sound call (flags 1: return at once,
// 0: return when it has ended), processes pending events again.
void PlayWave(const std::string& file, std::int16_t flags);

// Opens file under "wavefiles" and starts it; returns at once. When the open fails (file
// missing or unplayable, alias in use) it sends "close wavefiles", which also ends a voice
// still open under the alias.
void PlayVoice(const std::string& file, WindowHandle form);

// "stop wavefiles", then "close wavefiles"; harmless with nothing open.
void StopVoice(WindowHandle form);

// Polls the voice: true while its mode is anything but exactly "stopped"; false once stopped
// (the voice is then stopped and closed); empty (nullopt) when the status command fails (after
// "close wavefiles"). Callers loop while the answer == true.
std::optional<bool> IsVoicePlaying(WindowHandle form);

// Waits until the voice is silent: polls IsVoicePlaying until it no longer answers true, the
// first poll at once, so a voice that does not play costs no time. Between two polls it pauses
// with PauseForVoice. With processEvents, events are processed at every poll that found the voice
// playing and whenever they come during the pause; without it nothing else happens meanwhile.
// eachPoll (if given) sees every answer.
inline constexpr int kSilencePollMs = 10;
void WaitVoiceSilent(WindowHandle form, bool processEvents,
                     const std::function<void(std::optional<bool>)>& eachPoll = {});

// The pause between two polls of a playing voice: until about the end of its sound (at least
// kSilencePollMs, and kSilencePollMs once that end is past but the sound is not yet reported
// over), sleeping without waking. With processEvents the wait handler waits instead, so input
// and due timers are taken as they come and end the pause; without a wait handler the pause is
// kSilencePollMs, processing events first.
void PauseForVoice(bool processEvents);

// What PlayWave calls to process pending events (the forms run time's DoEvents). Default: none.
void SetDoEventsHandler(std::function<void()> handler);
// What PauseForVoice calls to wait for events at most the given milliseconds (the forms run
// time's WaitForEvents). Default: none.
void SetWaitEventsHandler(std::function<void(std::int64_t)> handler);

// Kendrilo's PlayWave: the sound call alone, without event processing.
namespace kendrilo {
void PlayWave(const std::string& file, std::int16_t flags);
}

// The mascot's IsVoicePlaying: true exactly where the common one is true, else false.
namespace mirevane {
bool IsVoicePlaying(WindowHandle form);
}

}  // namespace mdlClnVoice
