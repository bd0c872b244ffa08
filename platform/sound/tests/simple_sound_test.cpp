/*
 * Checks sndPlaySound on the virtual clock: a synchronous call moves the clock by the sound's
 * length before it returns, and an asynchronous call returns at time 0. Each call cuts the sound
 * of the previous one on kSimpleSoundChannel, but not a sound on an MCI channel. A missing or
 * damaged file plays DefaultSound unless kSndNoDefault is given, and the call still returns false.
 */
#include "test_support.h"

namespace platform::testing {
namespace {

using SimpleSoundTest = SoundTest;

TEST_F(SimpleSoundTest, SynchronousCallReturnsWhenTheSoundHasEnded) {
    const auto file = Tone("0201.wav", 2000);
    EXPECT_TRUE(sndPlaySound(file, kSndSync));
    EXPECT_EQ(Now(), 2000);
    const auto played = sink.PlayedOn(kSimpleSoundChannel);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, file);
    EXPECT_EQ(played[0].startMs, 0);
    EXPECT_EQ(played[0].EndMs(), 2000);
}

TEST_F(SimpleSoundTest, AsynchronousCallReturnsAtOnce) {
    EXPECT_TRUE(sndPlaySound(Tone("a.wav", 800), kSndAsync));
    EXPECT_EQ(Now(), 0);
    EXPECT_EQ(sink.AudibleAt(799).size(), 1u);
    EXPECT_EQ(sink.AudibleAt(800).size(), 0u);
}

// The second call at 250 ms cuts the first sound at that moment and starts its own, so only one is
// audible.
TEST_F(SimpleSoundTest, ANewCallCutsTheSoundOfThePreviousOne) {
    sndPlaySound(Tone("a.wav", 1000), kSndAsync);
    clock.Advance(250);
    sndPlaySound(Tone("b.wav", 1000), kSndAsync);
    const auto played = sink.Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].stoppedMs, 250);
    EXPECT_EQ(played[1].startMs, 250);
    EXPECT_EQ(sink.AudibleAt(Now()).size(), 1u);
}

// The call reports failure even though the default sound was played, and a synchronous call waits
// for the default sound's whole length.
TEST_F(SimpleSoundTest, UnplayableFilesGiveTheDefaultSoundUnlessAskedNotTo) {
    const auto damaged = Bytes("bad.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    const auto missing = (dir / "0999.wav").string();
    for (const auto& file : {missing, damaged}) {
        SCOPED_TRACE(file);
        sink.Clear();
        const auto before = Now();
        EXPECT_FALSE(sndPlaySound(file, kSndSync));
        const auto played = sink.Played();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].lengthMs, DefaultSound().DurationMs());
        EXPECT_EQ(Now() - before, DefaultSound().DurationMs());  // a synchronous default waits too

        sink.Clear();
        // With kSndNoDefault neither the synchronous nor the asynchronous call plays anything.
        EXPECT_FALSE(sndPlaySound(file, kSndSync | kSndNoDefault));
        EXPECT_FALSE(sndPlaySound(file, kSndAsync | kSndNoDefault));
        EXPECT_TRUE(sink.Played().empty());
    }
}

// With a refusing sink both calls return false and the clock does not move, so a synchronous call
// does not wait for a sound that never started.
TEST_F(SimpleSoundTest, AFailingOutputIsReportedOnlyByTheResult) {
    sink.SetFailing(true);
    EXPECT_FALSE(sndPlaySound(Tone("a.wav", 500), kSndSync));
    EXPECT_FALSE(sndPlaySound(dir / "missing.wav", kSndAsync));
    EXPECT_EQ(Now(), 0);
}

TEST_F(SimpleSoundTest, OverlapsAVoiceOfTheCommandInterface) {
    std::array<char, 256> reply{};
    const auto voice = Tone("voice.wav", 1000);
    ASSERT_EQ(mciSendString("open \"" + voice + "\" type waveaudio alias wavefiles", reply), kMciOk);
    ASSERT_EQ(mciSendString("play wavefiles", reply), kMciOk);
    clock.Advance(100);
    sndPlaySound(Tone("click.wav", 300), kSndAsync);
    clock.Advance(100);
    const auto audible = sink.AudibleAt(Now());
    ASSERT_EQ(audible.size(), 2u);
    EXPECT_EQ(audible[0].channel, MciChannel("wavefiles"));
    EXPECT_EQ(audible[1].channel, kSimpleSoundChannel);
    // The next simple call cuts only its own channel's sound.
    sndPlaySound(Tone("click2.wav", 300), kSndAsync);
    ASSERT_EQ(mciSendString("status wavefiles mode", reply), kMciOk);
    EXPECT_EQ(MciReplyText(reply), "playing");
}

}  // namespace
}  // namespace platform::testing
