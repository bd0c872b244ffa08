/*
 * Tests the voice player against a virtual clock, a recording sound sink and a trace of every
 * command string sent, so timing and command order can be checked exactly. The VoiceTest fixture
 * installs these in SetUp, gives each test its own temporary voice folder, and removes them in
 * TearDown. Voice writes a WAV tone of a chosen length into that folder. TakeTrace hands back the
 * commands recorded since the last call. ModeDriver is a device whose status reply each case sets,
 * so it can test how IsVoicePlaying reads that reply.
 */
#include "voice/voice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/sound/mci.h"
#include "platform/sound/simple_sound.h"
#include "platform/sound/sink.h"
#include "platform/sound/wav.h"
#include "platform/time/clock.h"

namespace mdlClnVoice {
namespace {

using platform::MciTraceEntry;

// The functions only pass this handle along with each command, so any value serves.
constexpr WindowHandle kForm = 0x4242;

class VoiceTest : public ::testing::Test {
protected:
    // The clock and sink go in first, then any device or simple sound still open is ended, and the
    // sink is cleared so that this ending is not counted as part of the test.
    void SetUp() override {
        platform::SetCurrentClock(&clock);
        platform::SetSoundSink(&sink);
        platform::MciCloseAll();
        platform::StopSimpleSound();
        sink.Clear();
        // The process id and the test name keep concurrent runs and separate tests out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("voice-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "taviwav");
        // VoiceFolder becomes dir + "/taviwav/", the folder just created, so the files that Voice
        // writes land where the tests look.
        SetVoiceFolder(dir.string(), kSaverVoiceFolder);
        // Error entries are recorded as a fixed marker, so expectations do not depend on the
        // wording of an error message.
        platform::SetMciTrace([this](const MciTraceEntry& e) {
            trace.push_back(e.errorText ? "(error text)" : e.command);
        });
    }
    void TearDown() override {
        // The handlers and the trace are removed before devices are closed, so nothing runs into
        // this fixture's state once the test has ended; remove_all reports failure through ec
        // instead of throwing.
        SetDoEventsHandler(nullptr);
        platform::SetMciTrace(nullptr);
        platform::MciCloseAll();
        platform::StopSimpleSound();
        platform::SetSoundSink(nullptr);
        platform::SetCurrentClock(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes a tone of ms milliseconds, encoded as WAV, under VoiceFolder + name, and returns that
    // full path.
    std::string Voice(const std::string& name, std::int64_t ms) {
        const auto bytes = platform::EncodeWav(platform::MakeTone({1, 22050, 16}, 440, ms));
        const std::string path = VoiceFolder + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Empties the trace as it returns it, so each expectation sees only the commands since the
    // last take.
    std::vector<std::string> TakeTrace() { return std::exchange(trace, {}); }

    platform::VirtualClock clock;
    platform::RecordingSink sink;
    std::filesystem::path dir;
    std::vector<std::string> trace;
};

TEST(VoiceNames, FolderAndFileNames) {
    SetVoiceFolder("/opt/suite/kendrilo", kSaverVoiceFolder);
    EXPECT_EQ(VoiceFolder, "/opt/suite/kendrilo/taviwav/");
    // A separator already at the end of appPath is kept, which yields the doubled slash checked
    // below.
    SetVoiceFolder("/opt/suite/mirevane/", kMascotVoiceFolder);  // joined as it is
    EXPECT_EQ(VoiceFolder, "/opt/suite/mirevane//wav/");
    EXPECT_EQ(VoiceFileName(500), "0500.wav");
    EXPECT_EQ(VoiceFileName(17), "0017.wav");
    EXPECT_EQ(VoiceFileName(929), "0929.wav");
    EXPECT_EQ(OpenVoiceCommand("/a b/0517.wav"), "open \"/a b/0517.wav\" type waveaudio alias wavefiles");
}

// The 1000 ms voice still reports playing at 999 ms; at 1000 ms the status is "stopped", so the
// poll also sends stop and close.
TEST_F(VoiceTest, AVoicePlaysIsPolledToItsEndAndIsClosed) {
    const auto file = Voice("0517.wav", 1000);
    PlayVoice(file, kForm);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{OpenVoiceCommand(file), "play wavefiles"}));
    clock.Advance(999);
    EXPECT_EQ(IsVoicePlaying(kForm), true);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"status wavefiles mode"}));
    clock.Advance(1);
    EXPECT_EQ(IsVoicePlaying(kForm), false);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"status wavefiles mode", "stop wavefiles",
                                                     "close wavefiles"}));
    // The alias is free: the next poll fails, closes and answers empty.
    EXPECT_EQ(IsVoicePlaying(kForm), std::nullopt);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"status wavefiles mode", "(error text)",
                                                     "close wavefiles"}));
    // The sink saw exactly one sound on the alias's channel, and it ran to its natural end at 1000
    // ms.
    const auto played = sink.PlayedOn(platform::MciChannel("wavefiles"));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, file);
    EXPECT_EQ(played[0].EndMs(), 1000);
}

// A missing file and a file that is not a WAV both fail at open, giving error text and then close.
// No time passes and nothing reaches the sink.
TEST_F(VoiceTest, AMissingOrDamagedVoiceIsSilentAndEndsAtOnce) {
    const std::string damaged = VoiceFolder + "0520.wav";
    std::ofstream(damaged) << "not a sound";
    for (const std::string& file : {VoiceFolder + "0519.wav", damaged}) {
        SCOPED_TRACE(file);
        PlayVoice(file, kForm);
        EXPECT_EQ(TakeTrace(), (std::vector<std::string>{OpenVoiceCommand(file), "(error text)",
                                                         "close wavefiles"}));
        EXPECT_EQ(IsVoicePlaying(kForm), std::nullopt);
        // The mascot variant turns the empty answer into false.
        EXPECT_EQ(mirevane::IsVoicePlaying(kForm), false);
        EXPECT_EQ(clock.MonotonicMs(), 0);
        TakeTrace();
    }
    EXPECT_TRUE(sink.Played().empty());
}

// The second open fails because the alias is in use. The close that PlayVoice sends then ends the
// first voice at 300 ms, and the second is never played.
TEST_F(VoiceTest, ASecondVoiceWhileOneIsOpenStopsTheFirstAndIsNotHeard) {
    const auto first = Voice("0456.wav", 2000);
    const auto second = Voice("0457.wav", 2000);
    PlayVoice(first, kForm);
    clock.Advance(300);
    TakeTrace();
    PlayVoice(second, kForm);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{OpenVoiceCommand(second), "(error text)",
                                                     "close wavefiles"}));
    const auto played = sink.Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, first);
    EXPECT_EQ(played[0].stoppedMs, 300);
    EXPECT_EQ(IsVoicePlaying(kForm), std::nullopt);
}

TEST_F(VoiceTest, StopVoiceIsHarmlessWithNothingOpen) {
    StopVoice(kForm);
    // StopVoice fetches no error text, so only its two commands appear even though both fail.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"stop wavefiles", "close wavefiles"}));
    PlayVoice(Voice("0227.wav", 5000), kForm);
    clock.Advance(1000);
    StopVoice(kForm);
    EXPECT_EQ(sink.Played().at(0).stoppedMs, 1000);
    EXPECT_EQ(IsVoicePlaying(kForm), std::nullopt);
}

// A device whose status reply the test chooses, opened under the voice alias.
class ModeDriver final : public platform::MciDriver {
public:
    // Registering this driver makes "open ... type testmode" create a Device.
    std::string_view Type() const override { return "testmode"; }
    // Open always succeeds. The device keeps a pointer to the driver's mode, so each status reply
    // is the mode set at that moment, and every command returns 0.
    std::unique_ptr<platform::MciDevice> Open(const platform::MciOpenRequest&, std::uint32_t& error) override {
        struct Device final : platform::MciDevice {
            explicit Device(std::string* mode) : mode(mode) {}
            std::uint32_t Execute(const platform::MciCommand& c, std::string& reply) override {
                if (c.verb == "status") reply = *mode;
                return 0;
            }
            std::string* mode;
        };
        error = 0;
        return std::make_unique<Device>(&mode);
    }
    std::string mode;
};

// Only an exact "stopped" answers false. Case, a trailing space, an empty reply and any other mode
// all count as playing.
TEST_F(VoiceTest, OnlyExactlyStoppedEndsAVoice) {
    auto driver = std::make_shared<ModeDriver>();
    platform::RegisterMciDriver(driver);
    std::array<char, 256> reply{};
    const struct {
        std::string mode;
        std::optional<bool> answer;
    } cases[] = {
        {"playing", true},
        {"stopped", false},
        {std::string("stopped\0garbage", 15), false},  // the reply ends at its first NUL
        {"Stopped", true},
        {"STOPPED", true},
        {"stopped ", true},
        {"", true},
        {"paused", true},
        {"not ready", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        driver->mode = c.mode;
        ASSERT_EQ(platform::mciSendString("open x type testmode alias wavefiles", reply), 0u);
        TakeTrace();
        EXPECT_EQ(IsVoicePlaying(kForm), c.answer);
        // A true answer sends only the status command; a false one adds stop and close.
        EXPECT_EQ(TakeTrace().size(), c.answer == true ? 1u : 3u);
        // After a true answer the device is still open, so it is closed here before it is reopened
        // for the mascot variant.
        platform::MciCloseAll();
        ASSERT_EQ(platform::mciSendString("open x type testmode alias wavefiles", reply), 0u);
        EXPECT_EQ(mirevane::IsVoicePlaying(kForm), c.answer == true);
        platform::MciCloseAll();
    }
}

// Each event processing records the time, how many sounds are audible then, and how many have
// played.
TEST_F(VoiceTest, PlayWaveProcessesEventsBeforeAndAfterTheSoundCall) {
    const auto file = Voice("0499.wav", 1200);
    struct Seen {
        std::int64_t at;
        std::size_t audible;
        std::size_t played;
    };
    std::vector<Seen> seen;
    SetDoEventsHandler([&] {
        seen.push_back({clock.MonotonicMs(), sink.AudibleAt(clock.MonotonicMs()).size(), sink.Played().size()});
    });

    PlayWave(file, 0);  // synchronous: the second event processing comes after the end
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].at, 0);
    EXPECT_EQ(seen[0].played, 0u);
    // The synchronous call moved the clock across the whole 1200 ms sound before the second event
    // processing ran.
    EXPECT_EQ(seen[1].at, 1200);
    EXPECT_EQ(seen[1].audible, 0u);
    EXPECT_EQ(seen[1].played, 1u);

    seen.clear();
    PlayWave(file, 1);  // asynchronous: returns at once, the sound still playing
    ASSERT_EQ(seen.size(), 2u);
    // The first sound is already counted; the second call returned at once, still at 1200 ms, with
    // its sound audible.
    EXPECT_EQ(seen[0].played, 1u);
    EXPECT_EQ(seen[1].at, 1200);
    EXPECT_EQ(seen[1].audible, 1u);

    seen.clear();
    kendrilo::PlayWave(file, 0);  // Kendrilo's variant processes no events
    EXPECT_TRUE(seen.empty());
    // The synchronous call without events still moves the clock from 1200 to 2400 ms.
    EXPECT_EQ(clock.MonotonicMs(), 2400);
}

TEST_F(VoiceTest, AnEventHandlerThatEndsTheProgramLeavesPlayWave) {
    struct EndRequest {};
    SetDoEventsHandler([] { throw EndRequest{}; });
    // The throw from the first event processing leaves PlayWave before the sound call, so nothing
    // plays.
    EXPECT_THROW(PlayWave(Voice("0499.wav", 500), 1), EndRequest);
    EXPECT_TRUE(sink.Played().empty());
}

TEST_F(VoiceTest, ALoopThatPollsWithoutPauseEndsWithTheVoice) {
    // Nothing else moves the virtual clock in such a loop: each poll costs 1 ms here.
    sink.SetPollHook([this] { clock.Advance(1); });
    PlayVoice(Voice("0489.wav", 750), kForm);
    int polls = 0;
    while (IsVoicePlaying(kForm) == true) ++polls;
    EXPECT_EQ(clock.MonotonicMs(), 750);
    // Polls at 1 through 749 ms find the voice playing; the next one reaches 750 ms and sees it
    // stopped.
    EXPECT_EQ(polls, 749);  // the 750th poll moves the clock to the end and answers false
    EXPECT_EQ(IsVoicePlaying(kForm), std::nullopt);  // closed by the last poll
}

// WaitVoiceSilent is checked four ways against a 755 ms voice. Without events it sleeps. With a
// wait handler it waits, and may be woken by input. With no handler it polls in 10 ms steps.
TEST_F(VoiceTest, WaitingForSilenceSleepsUntilTheVoicesEndOrTakesEventsAsTheyCome) {
    int events = 0;
    SetDoEventsHandler([&] { ++events; });
    std::vector<std::int64_t> waits;
    std::int64_t inputAt = -1;  // when input arrives during a wait (relative to the start)
    std::int64_t start = 0;
    auto waitHandler = [&](std::int64_t ms) {
        waits.push_back(ms);
        const std::int64_t now = clock.MonotonicMs() - start;
        // Input counts only when it falls strictly inside this wait; it then ends the wait early
        // and is counted as an event.
        if (inputAt > now && inputAt < now + ms) {
            clock.Advance(inputAt - now);  // woken by the input, which is taken at once
            ++events;
            return;
        }
        clock.Advance(ms);
    };
    struct Case {
        const char* name;
        bool processEvents, waitHandler;
        std::int64_t inputAt;
        std::size_t polls;
        std::vector<std::int64_t> waits;
        int events;
    };
    const Case cases[] = {
        // Frozen: one poll at once, one sleep to the end of the sound, the poll that finds it over.
        {"frozen", false, true, -1, 2, {}, 0},
        // With events: one wait to the end, woken by nothing.
        {"events", true, true, -1, 2, {755}, 0},
        // Input 300 ms in: taken then, the voice polled again and waited for to its end.
        {"input", true, true, 300, 3, {755, 455}, 1},
        // Without a wait handler: events processed and a poll every 10 ms (0 ... 750 playing).
        {"no handler", true, false, -1, 77, {}, 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events = 0;
        waits.clear();
        inputAt = c.inputAt;
        SetWaitEventsHandler(c.waitHandler ? std::function<void(std::int64_t)>(waitHandler) : nullptr);
        start = clock.MonotonicMs();
        PlayVoice(Voice("0513.wav", 755), kForm);
        std::vector<std::optional<bool>> answers;
        WaitVoiceSilent(kForm, c.processEvents, [&](std::optional<bool> a) { answers.push_back(a); });
        // A pause sized to the sound ends exactly at 755 ms. Steps of 10 ms find the voice playing
        // at 0, 10, ... 750 (76 polls, each with an event) and silent at 760 (the 77th).
        EXPECT_EQ(clock.MonotonicMs() - start, c.waitHandler ? 755 : 760);
        ASSERT_EQ(answers.size(), c.polls);
        EXPECT_EQ(answers.front(), true);
        EXPECT_EQ(answers.back(), false);
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(events, c.events);
    }
    SetWaitEventsHandler(nullptr);
    // A voice that does not play: one poll, no time, no events.
    events = 0;
    // This file was never written, so the open fails and the first poll already answers empty.
    PlayVoice(VoiceFolder + "0599.wav", kForm);
    int polls = 0;
    WaitVoiceSilent(kForm, true, [&](std::optional<bool> a) {
        ++polls;
        EXPECT_EQ(a, std::nullopt);
    });
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(events, 0);
}

TEST_F(VoiceTest, PlayWaveOverlapsAnOpenVoice) {
    PlayVoice(Voice("0503.wav", 2000), kForm);
    clock.Advance(100);
    // The asynchronous simple sound plays alongside the open voice, so both are audible at 100 ms.
    PlayWave(Voice("0504.wav", 500), 1);
    EXPECT_EQ(sink.AudibleAt(clock.MonotonicMs()).size(), 2u);
    EXPECT_EQ(IsVoicePlaying(kForm), true);  // PlayWave does not touch the alias
}

}  // namespace
}  // namespace mdlClnVoice
