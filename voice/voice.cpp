/*
 * Implements the voice player. Each routine sends command strings through Send with its own
 * 256-byte reply buffer and the caller's window. The voice's life runs through one alias:
 * PlayVoice opens and plays. IsVoicePlaying polls the status and closes the voice once it is
 * stopped or the status fails. WaitVoiceSilent repeats that poll with PauseForVoice between polls.
 * The handlers for processing and waiting for events are function-local statics that only the Set
 * functions change; with none set, DoEvents does nothing.
 */
#include "voice/voice.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/sound/mci.h"
#include "platform/sound/simple_sound.h"
#include "platform/time/clock.h"

namespace mdlClnVoice {

std::string VoiceFolder;

namespace {

std::function<void()>& DoEventsHandler() {
    static std::function<void()> handler;
    return handler;
}

void DoEvents() {
    if (auto& handler = DoEventsHandler()) handler();
}

std::function<void(std::int64_t)>& WaitEventsHandler() {
    static std::function<void(std::int64_t)> handler;
    return handler;
}

// The reply buffer that every routine owns for the time of one call.
using ReplyBuffer = std::array<char, 256>;

std::uint32_t Send(std::string_view command, ReplyBuffer& buffer, WindowHandle form) {
    return platform::mciSendString(command, buffer, form);
}

// The error text is fetched into the buffer and goes no further.
void FetchErrorText(std::uint32_t error, ReplyBuffer& buffer) {
    platform::mciGetErrorString(error, buffer);
}

constexpr std::string_view kClose = "close wavefiles";
constexpr std::string_view kStop = "stop wavefiles";

}  // namespace

void SetVoiceFolder(std::string_view appPath, std::string_view folderName) {
    VoiceFolder = std::string(appPath) + "/" + std::string(folderName) + "/";
}

std::string VoiceFileName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.wav", number);
    return name;
}

std::string OpenVoiceCommand(std::string_view file) {
    std::string command = "open \"";
    command += file;
    command += "\" type waveaudio alias ";
    command += kVoiceAlias;
    return command;
}

void PlayWave(const std::string& file, std::int16_t flags) {
    DoEvents();
    platform::sndPlaySound(file, std::uint16_t(flags));
    DoEvents();
}

void PlayVoice(const std::string& file, WindowHandle form) {
    ReplyBuffer buffer{};
    const std::uint32_t result = Send(OpenVoiceCommand(file), buffer, form);
    // The error text is fetched only into the buffer. The close then also ends a voice already
    // open under the alias, which is why a second PlayVoice silences the first.
    if (result != 0) {
        FetchErrorText(result, buffer);
        Send(kClose, buffer, form);
        return;
    }
    Send("play wavefiles", buffer, form);
}

void StopVoice(WindowHandle form) {
    ReplyBuffer buffer{};
    Send(kStop, buffer, form);
    Send(kClose, buffer, form);
}

std::optional<bool> IsVoicePlaying(WindowHandle form) {
    ReplyBuffer buffer{};
    const std::uint32_t result = Send("status wavefiles mode", buffer, form);
    if (result != 0) {
        FetchErrorText(result, buffer);
        Send(kClose, buffer, form);
        return std::nullopt;
    }
    // MciReplyText ends at the first NUL, so "stopped" with trailing bytes after a NUL still
    // counts as stopped. Any other text, including an empty reply, counts as playing.
    if (platform::MciReplyText(buffer) != "stopped") return true;
    // Closing here frees the alias for the next PlayVoice; a later poll then fails and answers
    // empty.
    Send(kStop, buffer, form);
    Send(kClose, buffer, form);
    return false;
}

void WaitVoiceSilent(WindowHandle form, bool processEvents,
                     const std::function<void(std::optional<bool>)>& eachPoll) {
    for (;;) {
        const std::optional<bool> playing = IsVoicePlaying(form);
        if (eachPoll) eachPoll(playing);
        // The loop ends on false and on an empty answer alike.
        if (playing != true) return;
        PauseForVoice(processEvents);
    }
}

void PauseForVoice(bool processEvents) {
    auto& wait = WaitEventsHandler();
    // Without a wait handler, events are processed and the pause is a fixed 10 ms, however long
    // the sound has left.
    if (processEvents && !wait) {
        DoEvents();
        platform::Sleep(kSilencePollMs);
        return;
    }
    // The sound's end as the device expects it; the server reports it a little later.
    const std::optional<std::int64_t> remaining = platform::MciRemainingMs(kVoiceAlias);
    // A 755 ms voice polled at 300 ms gives 455 ms remaining. Once the end is past but not yet
    // reported, the remaining time is 0 and the pause is 10 ms.
    const std::int64_t pause = std::max<std::int64_t>(kSilencePollMs, remaining.value_or(0));
    // The wait handler may return before the pause is over, when input arrives.
    if (processEvents)
        wait(pause);
    else
        platform::Sleep(pause);
}

void SetDoEventsHandler(std::function<void()> handler) { DoEventsHandler() = std::move(handler); }
void SetWaitEventsHandler(std::function<void(std::int64_t)> handler) { WaitEventsHandler() = std::move(handler); }

namespace kendrilo {
void PlayWave(const std::string& file, std::int16_t flags) {
    platform::sndPlaySound(file, std::uint16_t(flags));
}
}  // namespace kendrilo

namespace mirevane {
// The empty answer of a failed status becomes false here.
bool IsVoicePlaying(WindowHandle form) { return mdlClnVoice::IsVoicePlaying(form) == true; }
}  // namespace mirevane

}  // namespace mdlClnVoice
