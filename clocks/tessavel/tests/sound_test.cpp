// The spoken time through a real PulseAudio server (run under scripts/with-sound.sh or
// scripts/with-pipewire.sh, which start a private PulseAudio or PipeWire server with a null
// sink and name its monitor in SUITE_SOUND_MONITOR). The
// monitor is recorded with parec: every clip must come out whole, one after the other.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "clocks/shared/clock_voice.h"
#include "platform/sound/sink.h"
#include "platform/sound/wav.h"
#include "platform/time/clock.h"
#include "testing/fixed_date_clock.h"
#include "testing/sound_capture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

namespace {

using testing_support::FindSound;
using testing_support::LoudMs;
using testing_support::MonitorRecorder;

std::string VoiceFile(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.wav", number);
    return name;
}

std::int64_t ClipMs(const fs::path& file) {
    auto wav = platform::ReadWavFile(file);
    return std::holds_alternative<platform::WavSound>(wav) ? std::get<platform::WavSound>(wav).DurationMs() : -1;
}

class SpokenTimeSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* monitor = std::getenv("SUITE_SOUND_MONITOR");
        if (!monitor || !std::getenv("PULSE_SERVER")) GTEST_SKIP() << "run under scripts/with-sound.sh or scripts/with-pipewire.sh";
        monitor_ = monitor;
        ASSERT_EQ(platform::CurrentSoundSink().Kind(), "pulse");
    }
    void TearDown() override {
        platform::SetCurrentClock(nullptr);
        clocks::mdlClockVoice::VoiceFolder.clear();
    }

    // Speaks the time of heroine c and returns the numbers of the clips, how long it took and
    // the recording (taken again when the minute turned meanwhile).
    struct Spoken {
        std::vector<int> numbers;
        Steady::duration took;
        std::vector<std::int16_t> recording;
    };
    Spoken Speak(int c) {
        for (;;) {
            MonitorRecorder rec(monitor_);
            const platform::LocalDateTime before = platform::Now();
            const auto start = Steady::now();
            clocks::SpeakTime(std::int16_t(c));
            const auto took = Steady::now() - start;
            const platform::LocalDateTime after = platform::Now();
            rec.WaitUntilQuiet(1000ms, 10s);  // the end of the last clip has reached the recording
            auto samples = rec.Stop();
            if (before.minute == after.minute)
                return {clocks::mdlClockVoice::TimeVoiceNumbers(c, before.hour, before.minute), took, samples};
        }
    }
    std::string monitor_;
};

TEST_F(SpokenTimeSoundTest, ClipAfterClipWithNothingCutOff) {
    // Tones of 300 ms in place of heroine 0's clips: a clip cut by the next one would shorten
    // what comes out.
    const fs::path folder = fs::path(::testing::TempDir()) / ("tessavel-sound-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (int n = 1; n <= 38; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.wav", n);
        auto bytes = platform::EncodeWav(platform::MakeTone({1, 22050, 16}, 440, 300));
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              std::streamsize(bytes.size()));
    }
    clocks::mdlClockVoice::VoiceFolder = folder.string() + "/";
    Spoken s = Speak(0);
    const int total = 300 * int(s.numbers.size());
    EXPECT_GE(s.took, std::chrono::milliseconds(total - 50));
    EXPECT_LE(s.took, std::chrono::milliseconds(total + 300 * int(s.numbers.size())));
    const int loud = LoudMs(s.recording);
    EXPECT_GE(loud, total - 60);
    EXPECT_LE(loud, total + 100);
    fs::remove_all(folder);
}

TEST_F(SpokenTimeSoundTest, GeneratedVoicesOfOneHeroine) {
    const fs::path folder = fs::path(SUITE_BINARY_DIR) / "suite" / "tessavel" / "wav";
    if (!fs::exists(folder / "0039.wav")) GTEST_SKIP() << "the voices are not built (target assets_voices)";
    clocks::mdlClockVoice::VoiceFolder = folder.string() + "/";
    Spoken s = Speak(1);
    std::int64_t total = 0;
    for (int n : s.numbers) {
        const std::int64_t ms = ClipMs(folder / VoiceFile(n));
        ASSERT_GT(ms, 0) << n;
        total += ms;
    }
    EXPECT_GE(s.took, std::chrono::milliseconds(total - 50));
    EXPECT_LE(s.took, std::chrono::milliseconds(total + 500 * int(s.numbers.size())));
    EXPECT_GT(LoudMs(s.recording), int(total / 4));
}

// As a listener hears it: 10:47 in four clips, one straight after the other. What comes out of
// the sink has no silence over 0.3 s inside it and lasts at most the clips' length plus 0.15 s a clip.
TEST_F(SpokenTimeSoundTest, TheSpokenTimeComesOutWithoutGaps) {
    const fs::path folder = fs::path(SUITE_BINARY_DIR) / "suite" / "tessavel" / "wav";
    if (!fs::exists(folder / "0039.wav")) GTEST_SKIP() << "the voices are not built (target assets_voices)";
    clocks::mdlClockVoice::VoiceFolder = folder.string() + "/";
    testing_support::FixedDateClock clock({2024, 5, 14, 10, 47, 0, 0, 3});
    platform::SetCurrentClock(&clock);
    for (int heroine : {0, 1}) {
        SCOPED_TRACE(heroine);
        const std::vector<int> numbers = clocks::mdlClockVoice::TimeVoiceNumbers(heroine, 10, 47);
        ASSERT_EQ(numbers.size(), 4u);
        std::int64_t clips = 0;
        for (int n : numbers) {
            const std::int64_t ms = ClipMs(folder / VoiceFile(n));
            ASSERT_GT(ms, 0) << n;
            clips += ms;
        }
        MonitorRecorder rec(monitor_);
        const auto start = Steady::now();
        clocks::SpeakTime(std::int16_t(heroine));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
        rec.WaitUntilQuiet(1000ms, 10s);  // the end of the last clip has reached the recording
        const auto span = FindSound(rec.Stop());
        ASSERT_GE(span.startMs, 0) << "nothing came out";
        EXPECT_LE(span.longestSilenceMs, 300);
        // (Each clip is a stream of its own, which a loaded server starts a little late.)
        EXPECT_LE(span.LengthMs(), clips + 150 * std::int64_t(numbers.size()));
        EXPECT_GE(span.LengthMs(), clips * 3 / 4);
        // A sink that sees a clip's end late starts the next one late: on a sound card that is
        // a gap, though a null sink that renders ahead may hide it from its monitor. Each clip is
        // a new stream, which PipeWire takes up to about 0.1 s to set up and start; the margin
        // holds on a loaded machine and still fails a sink that waits for its time-out (3 s
        // after a clip's length). The gaps themselves are measured in the recording above.
        EXPECT_LE(took, clips + 500 * std::int64_t(numbers.size()));
        std::printf("heroine %d: clips %lld ms, spoken in %lld ms, heard %d ms, longest silence %d ms\n", heroine,
                    static_cast<long long>(clips), static_cast<long long>(took), span.LengthMs(),
                    span.longestSilenceMs);
    }
}

}  // namespace
