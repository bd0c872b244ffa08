// Streamed sounds on the virtual clock: the position as played, pause, resume, seek, stop and
// the end, on the recording sink.

#include "test_support.h"

#include <cstring>

#include "platform/sound/stream.h"

namespace platform::testing {
namespace {

// Frames from `from` to `end` of 44.1 kHz stereo; every frame carries its own number.
class CountingSource final : public PcmSource {
public:
    CountingSource(std::int64_t from, std::int64_t end) : next_(from), end_(end) {}
    WavFormat Format() const override { return {2, 44100, 16}; }
    std::size_t Read(std::span<std::uint8_t> out) override {
        std::size_t n = 0;
        while (n + 4 <= out.size() && next_ < end_) {
            const auto v = std::uint32_t(next_++);
            std::memcpy(out.data() + n, &v, 4);
            n += 4;
        }
        return n;
    }

private:
    std::int64_t next_, end_;
};

class StreamTest : public SoundTest {
protected:
    static constexpr std::int64_t kEnd = 44100 * 10;  // a 10 s sound
    SoundStream::Opener Opener() {
        return [this](std::int64_t frame) {
            ++opened;
            return std::make_shared<CountingSource>(frame, kEnd);
        };
    }
    // The frame numbers heard, in order, from the sink's tap.
    void Tap() {
        sink.SetStreamTap([this](SoundId, std::span<const std::uint8_t> data) {
            for (std::size_t i = 0; i + 4 <= data.size(); i += 4) {
                std::uint32_t v;
                std::memcpy(&v, data.data() + i, 4);
                heard.push_back(v);
            }
        });
    }
    int opened = 0;
    std::vector<std::uint32_t> heard;
};

TEST_F(StreamTest, ThePositionFollowsTheClockThroughPauseResumeAndSeek) {
    Tap();
    SoundStream stream(Opener(), "mci:test", "counting");
    EXPECT_EQ(stream.GetState(), SoundStream::State::Stopped);
    ASSERT_TRUE(stream.Play(0));
    EXPECT_EQ(stream.GetState(), SoundStream::State::Playing);
    clock.Advance(1000);
    EXPECT_EQ(stream.Position(), 44100);

    stream.Pause();
    EXPECT_EQ(stream.GetState(), SoundStream::State::Paused);
    clock.Advance(5000);
    EXPECT_EQ(stream.Position(), 44100);  // a pause holds the position
    stream.Pause();                         // twice is once
    EXPECT_EQ(stream.GetState(), SoundStream::State::Paused);

    ASSERT_TRUE(stream.Resume());
    clock.Advance(500);
    EXPECT_EQ(stream.Position(), 44100 + 22050);

    ASSERT_TRUE(stream.Seek(300000));  // while playing: plays on from there
    EXPECT_EQ(stream.GetState(), SoundStream::State::Playing);
    EXPECT_EQ(stream.Position(), 300000);
    clock.Advance(1000);
    EXPECT_EQ(stream.Position(), 344100);

    stream.Stop();
    EXPECT_EQ(stream.GetState(), SoundStream::State::Stopped);
    clock.Advance(1000);
    EXPECT_EQ(stream.Position(), 344100);
    ASSERT_TRUE(stream.Seek(1000));  // while stopped: only moves
    EXPECT_EQ(stream.GetState(), SoundStream::State::Stopped);
    EXPECT_EQ(stream.Position(), 1000);

    // What was heard: 0.., then on from the pause, then from the seek, without a gap or a
    // repeat inside each run.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), 0u);
    std::vector<std::uint32_t> starts{heard.front()};
    for (std::size_t i = 1; i < heard.size(); ++i)
        if (heard[i] != heard[i - 1] + 1) starts.push_back(heard[i]);
    EXPECT_EQ(starts, (std::vector<std::uint32_t>{0, 44100, 300000}));
    EXPECT_EQ(opened, 3);

    const auto played = sink.PlayedOn("mci:test");
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].startMs, 0);
    EXPECT_EQ(played[0].EndMs(), 1000);
    EXPECT_EQ(played[1].startMs, 6000);
    EXPECT_EQ(played[2].EndMs(), 7500);
    EXPECT_EQ(played[2].format, (WavFormat{2, 44100, 16}));
}

TEST_F(StreamTest, AStreamEndsWhenItsSourceRunsDryAndStandsAtItsEnd) {
    SoundStream stream(Opener(), "mci:test", "counting");
    ASSERT_TRUE(stream.Play(kEnd - 44100));  // the last second
    clock.Advance(999);
    EXPECT_EQ(stream.GetState(), SoundStream::State::Playing);
    clock.Advance(1);
    EXPECT_EQ(stream.GetState(), SoundStream::State::Stopped);
    EXPECT_EQ(stream.Position(), kEnd);
    clock.Advance(60000);  // a whole minute later nothing moved
    EXPECT_EQ(stream.Position(), kEnd);
    ASSERT_EQ(sink.Played().size(), 1u);
    EXPECT_EQ(sink.Played()[0].EndMs(), 1000);
    EXPECT_FALSE(sink.Played()[0].stoppedMs);

    // A resume at the end starts a sound that ends at once.
    ASSERT_TRUE(stream.Resume());
    EXPECT_EQ(stream.GetState(), SoundStream::State::Stopped);
}

TEST_F(StreamTest, AWholeLongSoundPlaysInOneStepOfTheClock) {
    SoundStream stream([](std::int64_t f) { return std::make_shared<CountingSource>(f, 44100LL * 600); },
                       "mci:test", "ten minutes");
    ASSERT_TRUE(stream.Play(0));
    const SoundId id = sink.Played().back().id;
    sink.WaitUntilEnd(id);  // sleeps on the virtual clock
    EXPECT_EQ(Now(), 600000);
    EXPECT_EQ(stream.GetState(), SoundStream::State::Stopped);
    EXPECT_EQ(stream.Position(), 44100LL * 600);
}

TEST_F(StreamTest, ARefusedSoundLeavesTheStreamStoppedAtItsFrame) {
    sink.SetFailing(true);
    SoundStream stream(Opener(), "mci:test", "counting");
    EXPECT_FALSE(stream.Play(500));
    EXPECT_EQ(stream.GetState(), SoundStream::State::Stopped);
    EXPECT_EQ(stream.Position(), 500);
    sink.SetFailing(false);
    EXPECT_TRUE(stream.Resume());
    EXPECT_EQ(stream.GetState(), SoundStream::State::Playing);
}

}  // namespace
}  // namespace platform::testing
