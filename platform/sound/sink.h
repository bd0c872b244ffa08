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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound/wav.h"

namespace platform {

using SoundId = std::uint64_t;  // 0: no sound
using SharedSound = std::shared_ptr<const WavSound>;

// Sound that is read as it plays (a CD track is hundreds of MB of samples). The sink pulls
// whole frames from it, on a thread of its own for a live server, keeping at most a fraction
// of a second ahead of what is heard.
class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual WavFormat Format() const = 0;
    // Fills the start of `out` with whole frames and returns the bytes written; 0 at the end.
    virtual std::size_t Read(std::span<std::uint8_t> out) = 0;
};
using SharedSource = std::shared_ptr<PcmSource>;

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

    // Starts a streamed sound; it plays until its source ends (and the server has played it
    // out) or it is stopped. 0 when the sink cannot play it. Stop returns only once the sink has
    // let go of the source.
    virtual SoundId StartStream(SharedSource, std::string_view, std::string_view) { return 0; }
    // Frames of a streamed sound that have been heard so far, as the server plays them (after
    // its end: all of them); -1 for an unknown or stopped sound.
    virtual std::int64_t PlayedFrames(SoundId) const { return -1; }
};

// Plays nothing; a sound lasts its length on CurrentClock(). WaitUntilEnd sleeps on that clock,
// so under a VirtualClock a synchronous sound takes exactly its length of virtual time.
//
// A streamed sound is read as the clock moves on: at every query the sink takes from its source
// the frames due by then, and it ends when the source has no more.
class NullSink : public SoundSink {
public:
    SoundId Start(SharedSound sound, std::string_view channel, std::string_view name) override;
    SoundId StartStream(SharedSource source, std::string_view channel, std::string_view name) override;
    std::int64_t PlayedFrames(SoundId id) const override;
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
        // A streamed sound: its source (dropped at its end or stop) and the frames read so far.
        SharedSource source;
        WavFormat format;
        std::int64_t framesRead = 0;
        bool sourceEnded = false;
    };
    static constexpr std::int64_t kOpenEnd = std::int64_t(1) << 62;
    bool IsPlayingLocked(const Entry& e) const;
    // Reads a streamed sound's source up to the frames due now (mutex_ held).
    void PumpLocked(Entry& e) const;
    void PumpAllLocked() const;
    Entry* Find(SoundId id);
    const Entry* Find(SoundId id) const;

    mutable std::mutex mutex_;
    mutable std::vector<Entry> entries_;  // ended sounds are dropped by the null sink, kept by the recorder
    SoundId next_ = 1;
    bool keepEnded_ = false;
    std::function<void()> pollHook_;
    std::function<void(SoundId, std::span<const std::uint8_t>)> tap_;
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
    // Sees every block of samples read from a streamed sound, as it is played.
    void SetStreamTap(std::function<void(SoundId, std::span<const std::uint8_t>)> tap);
    SoundId StartStream(SharedSource source, std::string_view channel, std::string_view name) override;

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
// The server's target buffer of a streamed sound, in milliseconds of sound.
inline constexpr int kStreamBufferMs = 200;

// Channel names used by the platform.
inline constexpr std::string_view kSimpleSoundChannel = "sndPlaySound";
std::string MciChannel(std::string_view alias);  // "mci:<alias>"

}  // namespace platform
