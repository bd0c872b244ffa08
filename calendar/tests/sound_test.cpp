// The spoken date through a real PulseAudio server (run under scripts/with-sound.sh or
// scripts/with-pipewire.sh, which name the null sink's monitor in SUITE_SOUND_MONITOR): the
// generated voices of an announcement come out one after the other, whole, without gaps.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "calendar/mdl_cln_voice.h"
#include "platform/forms/application.h"
#include "platform/sound/sink.h"
#include "platform/sound/wav.h"
#include "platform/time/clock.h"
#include "testing/fixed_date_clock.h"
#include "testing/sound_capture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

namespace {

std::int64_t ClipMs(const fs::path& file) {
    auto wav = platform::ReadWavFile(file);
    return std::holds_alternative<platform::WavSound>(wav) ? std::get<platform::WavSound>(wav).DurationMs() : -1;
}

TEST(SpokenDateSound, TheDateComesOutWholeWithoutGaps) {
    const char* monitor = std::getenv("SUITE_SOUND_MONITOR");
    if (!monitor || !std::getenv("PULSE_SERVER")) GTEST_SKIP() << "run under scripts/with-sound.sh or scripts/with-pipewire.sh";
    ASSERT_EQ(platform::CurrentSoundSink().Kind(), "pulse");
    const fs::path voices = fs::path(SUITE_BINARY_DIR) / "suite" / "diarvo" / "wav";
    if (!fs::exists(voices / "0929.wav")) GTEST_SKIP() << "the voices are not built (target assets_voices)";

    // An empty folder for the program: no schedule, so an ordinary Tuesday is four voices.
    const fs::path folder = fs::path(::testing::TempDir()) / ("diarvo-sound-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    platform::App::SetPath(folder);
    diarvo::mdlClnVoice::InitDateVoices();
    diarvo::mdlClnVoice::VoiceFolder = voices.string() + "/";
    testing_support::FixedDateClock clock({2024, 5, 14, 10, 0, 0, 0, 3});
    platform::SetCurrentClock(&clock);

    std::int64_t clips = 0;
    for (int n : {846, 851, 872, 891}) {
        const std::int64_t ms = ClipMs(voices / (std::to_string(n).insert(0, 4 - std::to_string(n).size(), '0') + ".wav"));
        ASSERT_GT(ms, 0) << n;
        clips += ms;
    }
    testing_support::MonitorRecorder rec(monitor);
    const auto start = Steady::now();
    diarvo::mdlClnVoice::SpeakDate(2024, 5, 14, 3, diarvo::mdlClnVoice::kFullForm);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
    rec.WaitUntilQuiet(1000ms, 10s);  // the end of the last clip has reached the recording
    const auto span = testing_support::FindSound(rec.Stop());
    platform::SetCurrentClock(nullptr);
    platform::App::SetPath({});
    fs::remove_all(folder);

    ASSERT_GE(span.startMs, 0) << "nothing came out";
    // The greeting holds a pause of its own, so silence inside is no measure; a gap between two
    // clips, or a clip cut short, changes the length of what comes out.
    EXPECT_LE(span.LengthMs(), clips + 150 * 4);  // each clip a stream, which a loaded server starts a little late
    EXPECT_GE(span.LengthMs(), clips * 3 / 4);
    EXPECT_GE(took, clips - 50);
    EXPECT_LE(took, clips + 500 * 4);  // a loaded machine's margin; the gaps are measured in the recording
    std::printf("clips %lld ms, spoken in %lld ms, heard %d ms, longest silence %d ms\n",
                static_cast<long long>(clips), static_cast<long long>(took), span.LengthMs(), span.longestSilenceMs);
}

}  // namespace
