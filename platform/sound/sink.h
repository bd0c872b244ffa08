#pragma once
// Where sounds go: an output sink plays any number of sounds at once, each on a named channel
// (the simple sound call has one, every open command-string device its own).
//
// The live sink is the PulseAudio server (also PipeWire's PulseAudio service). When no server
// answers at start, the null sink takes its place: it plays nothing, but every sound still
// lasts its length on the Clock, so a program that waits for a voice behaves the same without
// speakers. Tests install a RecordingSink, which also keeps a log of what was played and when.

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound/wav.h"

namespace platform {

using SoundId = std::uint64_t;  // 0: no sound
using SharedSound = std::shared_ptr<const WavSound>;

class SoundSink {
public:
    virtual ~SoundSink() = default;

    // Starts a sound at once and returns its id, or 0 when the sink cannot play it. Never
    // blocks for the length of the sound. name says what it is (a file path) for logs.
    virtual SoundId Start(SharedSound sound, std::string_view channel, std::string_view name) = 0;
    // Stops a sound; harmless for an ended or unknown one.
    virtual void Stop(SoundId id) = 0;
    // True from Start until the sound has been played out or stopped.
    virtual bool IsPlaying(SoundId id) const = 0;
    // Blocks until the sound has ended (returns at once when it is not playing).
    virtual void WaitUntilEnd(SoundId id) = 0;
    // True once the first samples of the sound have been handed to the sound server (at once
    // for sinks without a server). Used to measure the start latency.
    virtual bool HasReachedOutput(SoundId id) const { return IsPlaying(id); }
    // "pulse", "null" or "recording".
    virtual std::string_view Kind() const = 0;
};

// Plays nothing; a sound lasts its length on CurrentClock(). WaitUntilEnd sleeps on that clock,
// so under a VirtualClock a synchronous sound takes exactly its length of virtual time.
class NullSink : public SoundSink {
public:
    SoundId Start(SharedSound sound, std::string_view channel, std::string_view name) override;
    void Stop(SoundId id) override;
    bool IsPlaying(SoundId id) const override;
    void WaitUntilEnd(SoundId id) override;
    std::string_view Kind() const override { return "null"; }

    // Called by every IsPlaying query of a sound that is playing, before it is answered. A test
    // of a loop that polls a voice without pause (nothing else moves the virtual clock) lets
    // each poll cost time here, e.g. [&] { clock.Advance(1); }. Empty: none.
    void SetPollHook(std::function<void()> hook);

protected:
    struct Entry {
        SoundId id = 0;
        std::string channel;
        std::string name;
        SharedSound sound;
        std::int64_t startMs = 0;
        std::int64_t endMs = 0;                  // start + length
        std::optional<std::int64_t> stoppedMs;   // set by Stop while it was still playing
    };
    bool IsPlayingLocked(const Entry& e) const;
    Entry* Find(SoundId id);
    const Entry* Find(SoundId id) const;

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // ended sounds are dropped by the null sink, kept by the recorder
    SoundId next_ = 1;
    bool keepEnded_ = false;
    std::function<void()> pollHook_;
};

// What a RecordingSink saw of one sound. Times are CurrentClock().MonotonicMs().
struct PlayedSound {
    SoundId id = 0;
    std::string channel;
    std::string name;
    WavFormat format;
    std::int64_t startMs = 0;
    std::int64_t lengthMs = 0;
    std::optional<std::int64_t> stoppedMs;  // when it was cut before its end
    // When it fell silent: cut or played out.
    std::int64_t EndMs() const { return stoppedMs ? *stoppedMs : startMs + lengthMs; }
};

// The headless sink for tests: a null sink that keeps a log, with failure injection.
class RecordingSink final : public NullSink {
public:
    RecordingSink() { keepEnded_ = true; }

    SoundId Start(SharedSound sound, std::string_view channel, std::string_view name) override;
    std::string_view Kind() const override { return "recording"; }

    std::vector<PlayedSound> Played() const;
    std::vector<PlayedSound> PlayedOn(std::string_view channel) const;
    // Sounds that are audible at monotonic time ms.
    std::vector<PlayedSound> AudibleAt(std::int64_t ms) const;
    void Clear();

    // While set, Start refuses every sound (a server gone, a device busy).
    void SetFailing(bool failing);

private:
    bool failing_ = false;
};

// The process's sink. The first call without an installed sink connects to the PulseAudio
// server (waiting at most connectTimeout) and falls back to a NullSink when none answers.
SoundSink& CurrentSoundSink();
// Installs a sink (the caller keeps it alive); nullptr returns to the automatic choice.
void SetSoundSink(SoundSink* sink);

// The live sink, or nullptr when no server answers within timeout. Defined in pulse_sink.cpp.
std::unique_ptr<SoundSink> ConnectPulseSink(std::chrono::milliseconds timeout);

inline constexpr std::chrono::milliseconds kPulseConnectTimeout{300};

// Channel names used by the platform.
inline constexpr std::string_view kSimpleSoundChannel = "sndPlaySound";
std::string MciChannel(std::string_view alias);  // "mci:<alias>"

}  // namespace platform
