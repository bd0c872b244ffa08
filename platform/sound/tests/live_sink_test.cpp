// The live sink against a real PulseAudio server (run under scripts/with-sound.sh or
// scripts/with-pipewire.sh, which start a private PulseAudio or PipeWire server with a null
// sink and name its monitor in SUITE_SOUND_MONITOR). What the
// sink plays is recorded from the monitor with parec, to prove the sound came out.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/sound/mci.h"
#include "platform/sound/simple_sound.h"
#include "platform/sound/sink.h"
#include "platform/sound/wav.h"
#include "testing/sound_capture.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

using testing_support::LoudMs;
using testing_support::MonitorRecorder;

class LiveSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* monitor = std::getenv("SUITE_SOUND_MONITOR");
        if (!monitor || !std::getenv("PULSE_SERVER"))
            GTEST_SKIP() << "run under scripts/with-sound.sh or scripts/with-pipewire.sh";
        monitor_ = monitor;
        sink_ = ConnectPulseSink(kPulseConnectTimeout);
        ASSERT_NE(sink_, nullptr);
        EXPECT_EQ(sink_->Kind(), "pulse");
    }
    void TearDown() override {
        MciCloseAll();
        SetSoundSink(nullptr);
    }

    // Starts the recorder once it delivers data.
    std::unique_ptr<MonitorRecorder> Record() { return std::make_unique<MonitorRecorder>(monitor_); }

    static SharedSound Tone(std::int64_t ms, WavFormat f = {1, 22050, 16}) {
        return std::make_shared<const WavSound>(MakeTone(f, 440, ms));
    }

    std::string monitor_;
    std::unique_ptr<SoundSink> sink_;
};

TEST_F(LiveSinkTest, ASoundComesOutForItsLengthAndEndsWhenDrained) {
    for (WavFormat f : {WavFormat{1, 22050, 16}, WavFormat{2, 44100, 16}, WavFormat{1, 11025, 8}}) {
        SCOPED_TRACE(testing::Message() << f.channels << "ch " << f.sampleRate << " " << f.bitsPerSample);
        auto rec = Record();
        const auto start = Steady::now();
        const SoundId id = sink_->Start(Tone(1000, f), "test", "tone");
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(sink_->IsPlaying(id));
        sink_->WaitUntilEnd(id);
        const auto took = Steady::now() - start;
        EXPECT_FALSE(sink_->IsPlaying(id));
        // The drain ends it: a sink that missed the drain would fall back on its own time-out,
        // 3 s after the sound's length.
        EXPECT_GE(took, 900ms);
        EXPECT_LE(took, 2500ms);
        rec->WaitUntilQuiet(500ms, 10s);
        const int loud = LoudMs(rec->Stop());
        EXPECT_GE(loud, 850);
        EXPECT_LE(loud, 1150);
    }
}

TEST_F(LiveSinkTest, SoundsPlayedOneAfterAnotherFollowWithoutAGap) {
    // As the clocks speak the time: each sound started when the one before has ended. Each is
    // a new stream, which PipeWire takes up to about 0.1 s to set up and start (PulseAudio a
    // few milliseconds); an end seen late would leave a longer gap.
    auto rec = Record();
    const auto start = Steady::now();
    for (WavFormat f : {WavFormat{1, 22050, 16}, WavFormat{1, 22050, 16}, WavFormat{1, 11025, 8},
                        WavFormat{1, 22050, 16}, WavFormat{1, 22050, 16}}) {
        const SoundId id = sink_->Start(Tone(300, f), "voice", "clip");
        ASSERT_NE(id, 0u);
        sink_->WaitUntilEnd(id);
    }
    const auto took = Steady::now() - start;
    rec->WaitUntilQuiet(500ms, 10s);
    const auto span = testing_support::FindSound(rec->Stop());
    std::printf("five clips of 300 ms: played in %lld ms, heard %d ms, longest silence %d ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                span.LengthMs(), span.longestSilenceMs);
    EXPECT_LE(took, 1500ms + 5 * 300ms);  // the gaps themselves are measured in the recording
    EXPECT_LE(span.longestSilenceMs, 200);
    EXPECT_GE(span.LengthMs(), 1450);
    EXPECT_LE(span.LengthMs(), 1500 + 4 * 150);
}

TEST_F(LiveSinkTest, StopCutsTheSoundAndOthersGoOn) {
    auto rec = Record();
    const SoundId longOne = sink_->Start(Tone(3000), "one", "long");
    const SoundId other = sink_->Start(Tone(600), "two", "short");
    std::this_thread::sleep_for(300ms);
    sink_->Stop(longOne);
    EXPECT_FALSE(sink_->IsPlaying(longOne));
    EXPECT_TRUE(sink_->IsPlaying(other));
    sink_->WaitUntilEnd(other);
    rec->WaitUntilQuiet(500ms, 10s);
    const int loud = LoudMs(rec->Stop());
    EXPECT_GE(loud, 500);
    EXPECT_LE(loud, 900);  // not the 3 s of the cut sound
}

TEST_F(LiveSinkTest, CommandInterfaceAndSimpleCallUseTheLiveSink) {
    SetSoundSink(sink_.get());
    const auto dir = std::filesystem::temp_directory_path() / ("live-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = (dir / "0517.wav").string();
    {
        const auto bytes = EncodeWav(MakeTone({1, 22050, 16}, 440, 700));
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::array<char, 256> reply{};
    auto rec = Record();
    const auto start = Steady::now();
    ASSERT_EQ(mciSendString("open \"" + file + "\" type waveaudio alias wavefiles", reply), kMciOk);
    ASSERT_EQ(mciSendString("play wavefiles", reply), kMciOk);
    // Polled without any pause, as the launcher's wait does: the end must still be seen.
    std::string mode;
    do {
        ASSERT_EQ(mciSendString("status wavefiles mode", reply), kMciOk);
        mode = MciReplyText(reply);
    } while (mode == "playing" && Steady::now() - start < 3s);
    EXPECT_EQ(mode, "stopped");
    EXPECT_GE(Steady::now() - start, 600ms);
    EXPECT_EQ(mciSendString("close wavefiles", reply), kMciOk);

    const auto syncStart = Steady::now();
    EXPECT_TRUE(sndPlaySound(file, kSndSync));
    EXPECT_GE(Steady::now() - syncStart, 600ms);
    rec->WaitUntilQuiet(500ms, 10s);
    const int loud = LoudMs(rec->Stop());
    EXPECT_GE(loud, 1250);
    EXPECT_LE(loud, 1550);
    std::filesystem::remove_all(dir);
}

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

TEST_F(LiveSinkTest, WhenTheServerGoesAwaySoundsStillTakeTheirLength) {
    // A second way into the server that can be shut while the first stays for the other tests:
    // a socket of its own where the server offers one (PulseAudio), else a local TCP port
    // (PipeWire's PulseAudio server), chosen by the process id so parallel runs differ.
    const std::string socket = "/tmp/live-sound-" + std::to_string(::getpid()) + ".sock";
    std::string module =
        Shell("pactl load-module module-native-protocol-unix socket=" + socket + " auth-anonymous=1 2>/dev/null");
    std::string server = "unix:" + socket;
    for (int i = 0; module.empty() && i < 20; ++i) {
        const std::string port = std::to_string(20000 + (::getpid() * 7 + i * 131) % 30000);
        module = Shell("pactl load-module module-native-protocol-tcp listen=127.0.0.1 port=" + port +
                       " auth-anonymous=1 2>/dev/null");
        server = "tcp:127.0.0.1:" + port;
    }
    ASSERT_FALSE(module.empty());
    const std::string saved = std::getenv("PULSE_SERVER");
    ::setenv("PULSE_SERVER", server.c_str(), 1);
    auto sink = ConnectPulseSink(kPulseConnectTimeout);
    ::setenv("PULSE_SERVER", saved.c_str(), 1);
    ASSERT_NE(sink, nullptr);
    const SoundId before = sink->Start(Tone(300), "c", "before");
    ASSERT_NE(before, 0u);
    const auto t0 = Steady::now();
    sink->WaitUntilEnd(before);
    EXPECT_LE(Steady::now() - t0, 2000ms);  // the drain is reported, no time-out (3 s after the end) ends it

    Shell("pactl unload-module " + module);  // drops every client of that socket
    std::this_thread::sleep_for(200ms);
    const auto start = Steady::now();
    const SoundId after = sink->Start(Tone(400), "c", "after");
    ASSERT_NE(after, 0u);
    EXPECT_TRUE(sink->IsPlaying(after));
    sink->WaitUntilEnd(after);
    EXPECT_GE(Steady::now() - start, 390ms);
    EXPECT_FALSE(sink->IsPlaying(after));
}

}  // namespace
}  // namespace platform
