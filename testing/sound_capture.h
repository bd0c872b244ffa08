#pragma once
// Test support for sound tests run under scripts/with-sound.sh or scripts/with-pipewire.sh:
// what the null sink of a private PulseAudio server (PulseAudio's own or PipeWire's) played,
// recorded from its monitor with parec.

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

inline constexpr int kRecordRate = 8000;

// Records the monitor source at 8 kHz from construction until Stop, which returns the left
// channel as 16-bit samples. The constructor returns once the recording delivers data (at
// most 3 s).
class MonitorRecorder {
public:
    explicit MonitorRecorder(const std::string& source);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    std::vector<std::int16_t> Stop();

private:
    std::size_t BytesSoFar();

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<char> bytes_;
};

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
