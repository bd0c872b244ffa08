#pragma once
// Test support for sound tests run under scripts/with-sound.sh or scripts/with-pipewire.sh:
// what the null sink of a private PulseAudio server (PulseAudio's own or PipeWire's) played,
// recorded from its monitor with parec.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

inline constexpr int kRecordRate = 8000;

// Records the monitor source at 8 kHz from construction until Stop, which returns the left
// channel as 16-bit samples. The constructor returns once the recording delivers data (at
// most 3 s).
//
// Sample counts are no clock: a server may send nothing while its sink is idle (PipeWire
// suspends it), and a sink that renders ahead sends faster than real time. TimeOf gives the
// moment a sample was rendered, from the arrival of the piece of the recording that held it.
class MonitorRecorder {
public:
    using Steady = std::chrono::steady_clock;

    explicit MonitorRecorder(const std::string& source);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    std::vector<std::int16_t> Stop();
    // What has been recorded so far (the recording goes on).
    std::vector<std::int16_t> Samples() const;
    // Waits until sound has come out and then stopped: the recording holds sound and, after its
    // last sound, `quiet` of silence or `quiet` in which nothing more arrived (an idle PipeWire
    // sink sends nothing). False when that has not come within `limit`. The wait that lets the
    // whole of a sound reach the recording before Stop, however late a loaded machine hands it
    // over.
    bool WaitUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const;
    // When sample i of what Stop returned was rendered (after Stop).
    Steady::time_point TimeOf(std::size_t sample) const;

private:
    std::size_t BytesSoFar();
    std::vector<std::int16_t> SamplesLocked() const;

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<char> bytes_;
    // The recording's length in bytes after each piece, and when that piece arrived.
    std::vector<std::pair<std::size_t, Steady::time_point>> pieces_;
};

// How long after `from` sound is heard again once it has fallen silent: from `from` to the
// first 10-ms window of sound that follows a silent window at or after `from` (windows as in
// FindSound). nullopt when the recording has none.
std::optional<std::chrono::milliseconds> SoundAgainAfter(const MonitorRecorder& recorder,
                                                         const std::vector<std::int16_t>& samples,
                                                         MonitorRecorder::Steady::time_point from);

// Milliseconds of the recording whose 10-ms level is clearly above silence.
int LoudMs(const std::vector<std::int16_t>& samples);

// Where the recording holds sound, in 10-ms windows: a window is sound when its peak is above
// 300 (about -40 dBFS), so the quiet ends of speech count, and silence is true silence.
struct SoundSpan {
    int startMs = -1;          // start of the first window of sound; -1: the recording is silent
    int endMs = -1;            // end of the last window of sound
    int longestSilenceMs = 0;  // the longest run of silent windows between the two
    int LengthMs() const { return endMs - startMs; }
};
SoundSpan FindSound(const std::vector<std::int16_t>& samples);

}  // namespace testing_support
