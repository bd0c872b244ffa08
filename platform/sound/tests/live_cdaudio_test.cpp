// The demo disc played through a real PulseAudio server (scripts/with-sound.sh): track 2's held
// A comes out of the null sink, the position advances with the sound, a pause silences it and
// play goes on from there. A mixed-mode image sounds its audio track, never its data.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <unistd.h>

#include "platform/cd/cd.h"
#include "platform/cd/tools/disc_maker.h"
#include "platform/sound/mci.h"
#include "platform/sound/sink.h"
#include "testing/sound_capture.h"
#include "testing/wait_until.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using testing_support::kRecordRate;
using testing_support::LoudMs;
using testing_support::MonitorRecorder;

const std::filesystem::path kDemo = std::filesystem::path(SUITE_BINARY_DIR) / "suite/discs/demo.cue";

// The power of one frequency in a stretch of the recording (Goertzel), per sample.
double Power(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, double hz) {
    const double w = 2 * std::acos(-1.0) * hz / kRecordRate;
    double a = 0, b = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double c = s[i] + 2 * std::cos(w) * a - b;
        b = a;
        a = c;
    }
    return (a * a + b * b - 2 * std::cos(w) * a * b) / double(to - from);
}

// Seconds of a tmsf position within its track.
double Seconds(const std::string& tmsf) {
    if (tmsf.size() != 11) return -1;
    return std::stoi(tmsf.substr(3, 2)) * 60 + std::stoi(tmsf.substr(6, 2)) + std::stoi(tmsf.substr(9, 2)) / 75.0;
}

class LiveCdAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* monitor = std::getenv("SUITE_SOUND_MONITOR");
        if (!monitor || !std::getenv("PULSE_SERVER")) GTEST_SKIP() << "run under scripts/with-sound.sh";
        monitor_ = monitor;
        sink_ = ConnectPulseSink(kPulseConnectTimeout);
        ASSERT_NE(sink_, nullptr);
        SetSoundSink(sink_.get());
        cd::SetCdDrives(std::vector<cd::DrivePtr>{cd::OpenImageDrive(kDemo)});
    }
    void TearDown() override {
        MciCloseAll();
        cd::SetCdDrives(std::nullopt);
        SetSoundSink(nullptr);
    }
    std::string Send(const std::string& command) {
        std::array<char, 64> reply{};
        EXPECT_EQ(mciSendString(command, reply), kMciOk) << command;
        return MciReplyText(reply);
    }
    // The position in seconds, and the moments between which it was read.
    struct Reading {
        double seconds;
        Steady::time_point before, after;
    };
    Reading Position() {
        const auto before = Steady::now();
        const double seconds = Seconds(Send("status cdaudio position"));
        return {seconds, before, Steady::now()};
    }
    // The position moved on from `a` to `b` as much as the time between the two readings did,
    // within `slack` seconds (a loaded machine may take long over a reading: the time counted
    // is the longest and the shortest that can lie between them).
    static void ExpectMovedWithTheTime(const Reading& a, const Reading& b, double slack) {
        const auto s = [](Steady::duration d) { return std::chrono::duration<double>(d).count(); };
        EXPECT_GE(b.seconds - a.seconds, s(b.before - a.after) - slack);
        EXPECT_LE(b.seconds - a.seconds, s(b.after - a.before) + slack);
    }
    std::string monitor_;
    std::unique_ptr<SoundSink> sink_;
};

TEST_F(LiveCdAudioTest, TrackTwoSoundsItsToneAdvancesInTimeAndFallsSilentAtPause) {
    MonitorRecorder recorder(monitor_);
    Send("open cdaudio");
    Send("set cdaudio time format tmsf");
    const auto start = Steady::now();
    Send("play cdaudio from 2");
    // The server starts playing: the position leaves the start of the track. (How soon a press
    // of play sounds is measured by scripts/measure-vinoreo.sh.)
    ASSERT_TRUE(testing_support::WaitUntil([&] { return Send("status cdaudio position") != "02:00:00:00"; }, 10s, 1ms))
        << "the position stays at the start of the track";
    const auto startedAfter = Steady::now() - start;

    // The position follows the time.
    const Reading at1 = Position();
    std::this_thread::sleep_for(1s);
    const Reading at2 = Position();
    ExpectMovedWithTheTime(at1, at2, 0.1);
    EXPECT_EQ(Send("status cdaudio mode"), "playing");
    EXPECT_EQ(Send("status cdaudio current track"), "2");

    std::this_thread::sleep_for(500ms);
    Send("pause cdaudio");
    const std::string paused = Send("status cdaudio position");
    EXPECT_EQ(Send("status cdaudio mode"), "paused");
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Send("status cdaudio position"), paused);
    const auto samples = recorder.Stop();

    // What came out lasted as long as the position advanced, give or take the time the pause
    // took to silence it.
    const double heardSeconds = Seconds(paused);
    const int loud = LoudMs(samples);
    std::printf("start %.0f ms; heard %.3f s of track 2, %d ms loud in the recording\n",
                std::chrono::duration<double, std::milli>(startedAfter).count(), heardSeconds, loud);
    EXPECT_NEAR(loud, heardSeconds * 1000, 120);
    // The last second is silent.
    ASSERT_GT(samples.size(), std::size_t(kRecordRate * 2));
    double energy = 0;
    for (std::size_t i = samples.size() - kRecordRate; i < samples.size(); ++i) energy += double(samples[i]) * samples[i];
    EXPECT_LT(std::sqrt(energy / kRecordRate), 100);
    // The loud part carries the held A, well above its neighbours.
    std::size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < 2000) ++first;
    const std::size_t from = first + kRecordRate / 4, to = from + kRecordRate;
    ASSERT_LT(to, samples.size());
    const double a = Power(samples, from, to, 440);
    for (double other : {330.0, 550.0, 660.0, 1000.0}) {
        SCOPED_TRACE(other);
        EXPECT_GT(a, 50 * Power(samples, from, to, other));
    }
}

TEST_F(LiveCdAudioTest, PlayGoesOnAfterAPauseAndAPlayToTheNextTrackEndsStopped) {
    Send("open cdaudio");
    Send("set cdaudio time format tmsf");
    Send("play cdaudio from 02:00:01");
    ASSERT_TRUE(testing_support::WaitUntil([&] { return Seconds(Send("status cdaudio position")) > 1.2; }, 10s, 10ms))
        << "the play did not start";
    Send("pause cdaudio");
    const Reading paused = Position();
    // The play goes on from where the pause left it: forward, and no further than the time since.
    Send("play cdaudio to 3");
    ASSERT_TRUE(testing_support::WaitUntil([&] { return Position().seconds > paused.seconds + 0.3; }, 10s, 10ms))
        << "the play did not go on";
    const Reading later = Position();
    EXPECT_LE(later.seconds - paused.seconds, std::chrono::duration<double>(later.after - paused.before).count() + 0.1);
    // Track 2 lasts 6 s: the play ends at the start of track 3, stopped.
    testing_support::WaitUntil([&] { return Send("status cdaudio mode") != "playing"; }, 20s, 20ms);
    EXPECT_EQ(Send("status cdaudio mode"), "stopped");
    EXPECT_EQ(Send("status cdaudio position"), "03:00:00:00");
    Send("close cdaudio");
}

// The player's next and previous: a stop, a seek and a play at once or a moment later, again
// and again. Each play sounds, runs to its end and is reported stopped there.
TEST_F(LiveCdAudioTest, PlaysStartedRightAfterAStopRunToTheirEnds) {
    Send("open cdaudio");
    Send("set cdaudio time format tmsf");
    Send("play cdaudio from 3");
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Send("stop cdaudio");
        if (i % 2 == 1) std::this_thread::sleep_for(300ms);
        Send("seek cdaudio to 03:00:03:50");
        MonitorRecorder recorder(monitor_);
        Send("play cdaudio to 4");  // the last third of a second of track 3
        testing_support::WaitUntil([&] { return Send("status cdaudio mode") != "playing"; }, 10s, 10ms);
        EXPECT_EQ(Send("status cdaudio mode"), "stopped");
        EXPECT_EQ(Send("status cdaudio position"), "04:00:00:00");
        testing_support::WaitUntil([&] { return LoudMs(recorder.Samples()) > 150; }, 5s);
        EXPECT_GT(LoudMs(recorder.Stop()), 150);
    }
    Send("close cdaudio");
}

TEST_F(LiveCdAudioTest, AMixedModeImageSoundsItsFirstAudioTrackAndNoNoise) {
    // A data track 1 of raw sectors (as sound, full-scale noise), then a quiet held A.
    const auto dir = std::filesystem::temp_directory_path() / ("live-mixed-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::uint8_t> bin(300 * cd::kBytesPerSector);
    std::uint32_t x = 1;
    for (auto& b : bin) b = std::uint8_t((x = x * 1664525 + 1013904223) >> 24);
    const auto tone = cd::disc_maker::TrackBytes({300, cd::disc_maker::Tone(440)}, 0.4);
    bin.insert(bin.end(), tone.begin(), tone.end());
    std::ofstream(dir / "mixed.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), std::streamsize(bin.size()));
    std::ofstream(dir / "mixed.cue", std::ios::binary)
        << "FILE \"mixed.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
           "  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n";
    cd::SetCdDrives(std::vector<cd::DrivePtr>{cd::OpenImageDrive(dir / "mixed.cue")});

    MonitorRecorder recorder(monitor_);
    Send("open cdaudio");
    Send("set cdaudio time format tmsf");
    Send("seek cdaudio to 1");
    Send("play cdaudio from 1");  // the player's first press of play
    // Over a second of the track has come out.
    testing_support::WaitUntil([&] { return LoudMs(recorder.Samples()) > 1100; }, 10s);
    EXPECT_EQ(Send("status cdaudio current track"), "2");
    Send("stop cdaudio");
    const auto samples = recorder.Stop();
    std::filesystem::remove_all(dir);

    int peak = 0;
    for (std::int16_t v : samples) peak = std::max(peak, std::abs(int(v)));
    const int loud = LoudMs(samples);
    std::printf("peak %d of 32767; %d ms loud\n", peak, loud);
    EXPECT_LT(peak, 16000);
    EXPECT_GT(loud, 1000);
    std::size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < 2000) ++first;
    const std::size_t from = first + kRecordRate / 10, to = from + kRecordRate / 2;
    ASSERT_LT(to, samples.size());
    const double a = Power(samples, from, to, 440);
    for (double other : {330.0, 1000.0, 2000.0, 3000.0}) EXPECT_GT(a, 50 * Power(samples, from, to, other)) << other;
}

}  // namespace
}  // namespace platform
