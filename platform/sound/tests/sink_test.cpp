/*
 * Checks the recording sink and NullSink on the virtual clock: a sound lasts exactly its length,
 * WaitUntilEnd sleeps only the remaining time, and Stop records a stop time only for a sound still
 * playing. A failing sink returns id 0 and records nothing. The last test points the PulseAudio
 * client at a socket where nothing listens and expects ConnectPulseSink to give up with nullptr in
 * under a second.
 */
#include "test_support.h"

namespace platform::testing {
namespace {

using SinkTest = SoundTest;

// A 440 Hz tone of the given length in 8 kHz mono 16-bit.
SharedSound ToneOf(std::int64_t ms) {
    return std::make_shared<const WavSound>(MakeTone({1, 8000, 16}, 440, ms));
}

TEST_F(SinkTest, ASoundLastsExactlyItsLengthOnTheClock) {
    const SoundId id = sink.Start(ToneOf(2000), "c", "two seconds");
    ASSERT_NE(id, 0u);
    clock.Advance(1999);
    EXPECT_TRUE(sink.IsPlaying(id));
    clock.Advance(1);
    EXPECT_FALSE(sink.IsPlaying(id));
    ASSERT_EQ(sink.Played().size(), 1u);
    EXPECT_EQ(sink.Played()[0].lengthMs, 2000);
    EXPECT_FALSE(sink.Played()[0].stoppedMs);
}

// Started at 0 and 1500 ms long, with 400 ms already passed, the wait sleeps the remaining 1100
// ms; waiting again, or on an unknown id, adds no time.
TEST_F(SinkTest, WaitUntilEndSleepsTheRestOfTheSound) {
    const SoundId id = sink.Start(ToneOf(1500), "c", "x");
    clock.Advance(400);
    const auto before = Now();
    sink.WaitUntilEnd(id);
    EXPECT_EQ(Now() - before, 1100);
    EXPECT_FALSE(sink.IsPlaying(id));
    sink.WaitUntilEnd(id);  // ended: returns at once
    sink.WaitUntilEnd(12345);
    EXPECT_EQ(Now() - before, 1100);
}

TEST_F(SinkTest, StopCutsOneSoundAndLeavesTheOthers) {
    const SoundId a = sink.Start(ToneOf(1000), "one", "a");
    const SoundId b = sink.Start(ToneOf(1000), "two", "b");
    clock.Advance(300);
    EXPECT_EQ(sink.AudibleAt(Now()).size(), 2u);
    sink.Stop(a);
    EXPECT_FALSE(sink.IsPlaying(a));
    EXPECT_TRUE(sink.IsPlaying(b));
    sink.Stop(a);       // twice: harmless
    sink.Stop(999);     // unknown: harmless
    const auto one = sink.PlayedOn("one");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].stoppedMs, 300);
    EXPECT_EQ(one[0].EndMs(), 300);
    clock.Advance(700);
    EXPECT_FALSE(sink.IsPlaying(b));
    // Stopping a sound that has already ended leaves stoppedMs empty, as for a sound that ran out
    // on its own.
    sink.Stop(b);  // after its end: no stop time recorded
    EXPECT_FALSE(sink.PlayedOn("two")[0].stoppedMs);
}

// A refused Start returns id 0 and records nothing; once the sink stops failing it accepts sounds
// again.
TEST_F(SinkTest, FailingSinkRefusesSounds) {
    sink.SetFailing(true);
    EXPECT_EQ(sink.Start(ToneOf(100), "c", "x"), 0u);
    EXPECT_TRUE(sink.Played().empty());
    sink.SetFailing(false);
    EXPECT_NE(sink.Start(ToneOf(100), "c", "x"), 0u);
}

// A has ended at 100 ms when b starts, so the ids differ and only b counts as playing.
TEST_F(SinkTest, NullSinkForgetsEndedSounds) {
    NullSink null;
    const SoundId a = null.Start(ToneOf(100), "c", "a");
    clock.Advance(100);
    const SoundId b = null.Start(ToneOf(100), "c", "b");
    EXPECT_NE(a, b);
    EXPECT_FALSE(null.IsPlaying(a));
    EXPECT_TRUE(null.IsPlaying(b));
}

TEST(SoundSinkChoice, FallsBackToTheNullSinkQuicklyWhenNoServerAnswers) {
    // Point the client at a socket where nothing listens.
    const char* old = std::getenv("PULSE_SERVER");
    const std::string saved = old ? old : "";
    ::setenv("PULSE_SERVER", "unix:/nonexistent/pulse-native", 1);
    const auto start = std::chrono::steady_clock::now();
    auto live = ConnectPulseSink(kPulseConnectTimeout);
    const auto took = std::chrono::steady_clock::now() - start;
    // The environment is restored before the checks, so a failing check cannot leave later tests
    // pointed at the dead socket.
    if (old) ::setenv("PULSE_SERVER", saved.c_str(), 1); else ::unsetenv("PULSE_SERVER");
    EXPECT_EQ(live, nullptr);
    EXPECT_LT(took, std::chrono::milliseconds(1000));
}

}  // namespace
}  // namespace platform::testing
