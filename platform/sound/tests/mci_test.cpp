/*
 * Checks the string command interface for wave audio on the virtual clock and the recording sink
 * that SoundTest provides. Each test sends a command through Send and reads the answer back with
 * Reply; a device is opened under an alias, played, asked for its mode, stopped and closed, and
 * the sink then shows what reached the output and on which channel. The tests also cover the error
 * codes and their texts, quoting, letter case, replies cut to small buffers, a refusing output,
 * two devices at once, the trace hook, and a second driver that registers its own device type with
 * the same interpreter.
 */
#include "test_support.h"

#include <array>

namespace platform::testing {
namespace {

class MciTest : public SoundTest {
protected:
    // Filling the reply with '#' before each call means an empty Reply() can only come from the
    // interpreter writing a NUL at the start of the buffer.
    std::uint32_t Send(const std::string& command) {
        reply.fill('#');
        return mciSendString(command, reply, 0x1234);
    }
    std::string Reply() const { return MciReplyText(reply); }
    // The path goes between double quotes exactly as given, with no escaping, so the quote test
    // below can hand the interpreter paths that would break the command apart.
    std::string OpenCommand(const std::string& path, const std::string& alias = "wavefiles") {
        return "open \"" + path + "\" type waveaudio alias " + alias;
    }
    std::array<char, 256> reply{};
};

TEST_F(MciTest, AVoiceIsPlayingForItsLengthThenStoppedWhileStillOpen) {
    const auto file = Tone("0517.wav", 2000);
    ASSERT_EQ(Send(OpenCommand(file)), kMciOk);
    ASSERT_EQ(Send("status wavefiles mode"), kMciOk);
    EXPECT_EQ(Reply(), "stopped");  // opened, not yet played
    ASSERT_EQ(Send("play wavefiles"), kMciOk);
    EXPECT_EQ(Reply(), "");
    // At 1999 ms of a 2000 ms tone the sound is still heard; one more millisecond reaches its end,
    // so the mode turns to "stopped" exactly at the sound's length on the clock.
    clock.Advance(1999);
    ASSERT_EQ(Send("status wavefiles mode"), kMciOk);
    EXPECT_EQ(Reply(), "playing");
    clock.Advance(1);
    ASSERT_EQ(Send("status wavefiles mode"), kMciOk);
    EXPECT_EQ(Reply(), "stopped");
    clock.Advance(5000);
    ASSERT_EQ(Send("status wavefiles mode"), kMciOk);  // the device stays open after the end
    EXPECT_EQ(Reply(), "stopped");
    EXPECT_EQ(Send("stop wavefiles"), kMciOk);
    EXPECT_EQ(Send("close wavefiles"), kMciOk);
    // Close frees the alias, so the same status query now fails as for a name that was never
    // opened.
    EXPECT_EQ(Send("status wavefiles mode"), kMciUnknownAlias);

    // Only one sound is recorded on the alias's channel, with its full 2000 ms, so the stop after
    // the end neither added nor shortened a sound.
    const auto played = sink.PlayedOn(MciChannel("wavefiles"));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, file);
    EXPECT_EQ(played[0].lengthMs, 2000);
}

// The first play is cut at 500 ms and the second play starts at 500 ms and is cut by close at 1000
// ms, which gives the end times 500 and 1000 checked below.
TEST_F(MciTest, StopAndCloseCutTheSoundAndFreeTheAlias) {
    const auto file = Tone("v.wav", 3000);
    ASSERT_EQ(Send(OpenCommand(file)), kMciOk);
    ASSERT_EQ(Send("play wavefiles"), kMciOk);
    clock.Advance(500);
    ASSERT_EQ(Send("stop wavefiles"), kMciOk);
    ASSERT_EQ(Send("status wavefiles mode"), kMciOk);
    EXPECT_EQ(Reply(), "stopped");
    ASSERT_EQ(Send("play wavefiles"), kMciOk);  // plays again from its start
    clock.Advance(500);
    ASSERT_EQ(Send("close wavefiles"), kMciOk);
    const auto played = sink.Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].EndMs(), 500);
    EXPECT_EQ(played[1].EndMs(), 1000);
    EXPECT_EQ(Send(OpenCommand(file)), kMciOk);  // the alias is free again
}

// "busy" is opened first so the alias-in-use cases have a target and the last check can show that
// no failing command disturbed it.
TEST_F(MciTest, ErrorCodes) {
    const auto good = Tone("good.wav", 100);
    // A RIFF/WAVE header with nothing after it, and a file that is not RIFF at all, must both be
    // refused as unplayable, as must a directory.
    const auto damaged = Bytes("damaged.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    const auto text = Bytes("text.wav", {'h', 'e', 'l', 'l', 'o'});
    ASSERT_EQ(Send(OpenCommand(good, "busy")), kMciOk);
    struct Case {
        std::string command;
        std::uint32_t error;
    } cases[] = {
        {"play wavefiles", kMciUnknownAlias},
        {"stop wavefiles", kMciUnknownAlias},
        {"status wavefiles mode", kMciUnknownAlias},
        {"close wavefiles", kMciUnknownAlias},
        {OpenCommand((dir / "0999.wav").string()), kMciFileNotFound},
        {OpenCommand(damaged), kMciUnplayableFile},
        {OpenCommand(text), kMciUnplayableFile},
        {OpenCommand(dir.string()), kMciUnplayableFile},
        {OpenCommand(good, "busy"), kMciAliasInUse},
        {OpenCommand(good, "BUSY"), kMciAliasInUse},
        {"open \"" + good + "\" type mpegvideo alias x", kMciUnknownDeviceType},
        {"open \"" + good + "\" type waveaudio alias", kMciMissingParameter},
        {"open \"" + good + "\" type waveaudio alias x shareable", kMciUnknownKeyword},
        {"open", kMciMissingParameter},
        {"", kMciUnknownCommand},
        {"   ", kMciUnknownCommand},
        {"frobnicate busy", kMciUnknownCommand},
        {"\"play\" busy", kMciUnknownCommand},
        {"play busy wait", kMciUnknownKeyword},
        {"play busy notify", kMciUnknownKeyword},
        {"status busy", kMciMissingParameter},
        {"status busy length", kMciUnknownKeyword},
        {"pause busy", kMciUnsupported},
    };
    // Every case must fail with its own code, leave the reply empty, and have a non-empty error
    // text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Send(c.command), c.error);
        EXPECT_EQ(Reply(), "");  // an error leaves an empty reply
        std::array<char, 256> text{};
        EXPECT_TRUE(mciGetErrorString(c.error, text));
        EXPECT_FALSE(MciReplyText(text).empty());
    }
    // None of these touched the open device.
    ASSERT_EQ(Send("status busy mode"), kMciOk);
    EXPECT_EQ(Reply(), "stopped");
}

// An open whose path holds a double quote must fail as a whole rather than being read as extra
// keywords or another alias.
TEST_F(MciTest, APathWithADoubleQuoteIsRefusedNotSpliced) {
    const auto victim = Tone("victim.wav", 100);
    ASSERT_EQ(Send(OpenCommand(victim, "other")), kMciOk);
    // Each path would change the command if it were spliced into it.
    for (const std::string& path : {
             victim + "\" alias evil \"x",
             victim + "\" type waveaudio alias other \"x",
             victim + "\"x",
             "\"" + victim,
             victim + "\" type waveaudio alias wavefiles",
             victim + "\"",
         }) {
        SCOPED_TRACE(path);
        EXPECT_NE(Send(OpenCommand(path)), kMciOk);
        // After each refused open, neither the alias the command names nor the alias hidden in the
        // path may exist.
        EXPECT_EQ(Send("status wavefiles mode"), kMciUnknownAlias);
        EXPECT_EQ(Send("status evil mode"), kMciUnknownAlias);
    }
    // The device opened before the loop is still there, and no sound was played by any refused
    // open.
    EXPECT_EQ(Send("status other mode"), kMciOk);
    EXPECT_TRUE(sink.Played().empty());
}

// Verbs, keywords, the device type and the alias are matched in any letter case, while the quoted
// path keeps its blank and its non-ASCII letters.
TEST_F(MciTest, PathsWithBlanksAndJapaneseNamesAndAnyLetterCase) {
    std::filesystem::create_directories(dir / "ボイス フォルダ");
    const auto file = Tone("ボイス フォルダ/0227.wav", 300);
    ASSERT_EQ(Send("OPEN \"" + file + "\" TYPE WaveAudio ALIAS WaveFiles"), kMciOk);
    ASSERT_EQ(Send("Play wavefiles"), kMciOk);
    ASSERT_EQ(Send("STATUS WAVEFILES MODE"), kMciOk);
    EXPECT_EQ(Reply(), "playing");
    EXPECT_EQ(Send("close WAVEFILES"), kMciOk);
}

// "playing" plus its NUL fills 8 bytes exactly; a 4-byte buffer keeps "pla" and a NUL, a 1-byte
// buffer keeps only the NUL, and an empty span still gives kMciOk.
TEST_F(MciTest, RepliesAreCutToTheBufferAndEndedWithANul) {
    ASSERT_EQ(Send(OpenCommand(Tone("a.wav", 1000))), kMciOk);
    ASSERT_EQ(Send("play wavefiles"), kMciOk);
    std::array<char, 8> big;
    big.fill('#');
    ASSERT_EQ(mciSendString("status wavefiles mode", big), kMciOk);
    EXPECT_EQ(std::string(big.data(), 8), std::string("playing\0", 8));
    std::array<char, 4> small;
    small.fill('#');
    ASSERT_EQ(mciSendString("status wavefiles mode", small), kMciOk);
    EXPECT_EQ(std::string(small.data(), 4), std::string("pla\0", 4));
    std::array<char, 1> one{'#'};
    ASSERT_EQ(mciSendString("status wavefiles mode", one), kMciOk);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(mciSendString("status wavefiles mode", std::span<char>()), kMciOk);

    std::array<char, 6> text;
    text.fill('#');
    // An error text is cut the same way: 5 letters and a NUL in the 6-byte buffer.
    EXPECT_TRUE(mciGetErrorString(kMciFileNotFound, text));
    EXPECT_EQ(text[5], '\0');
    EXPECT_EQ(MciReplyText(text).size(), 5u);
    // An unknown code returns false and empties the text left by the previous call.
    EXPECT_FALSE(mciGetErrorString(99999, text));
    EXPECT_EQ(MciReplyText(text), "");

    // The reader never looks past the buffer, NUL or not.
    const std::array<char, 3> unterminated{'a', 'b', 'c'};
    EXPECT_EQ(MciReplyText(unterminated), "abc");
}

// When the sink refuses the sound, play reports kMciOutputFailed and the device stays open in the
// stopped mode.
TEST_F(MciTest, PlayFailsWhenTheOutputRefusesTheSound) {
    ASSERT_EQ(Send(OpenCommand(Tone("a.wav", 1000))), kMciOk);
    sink.SetFailing(true);
    EXPECT_EQ(Send("play wavefiles"), kMciOutputFailed);
    ASSERT_EQ(Send("status wavefiles mode"), kMciOk);
    EXPECT_EQ(Reply(), "stopped");
}

// Both devices are heard at 200 ms; at 400 ms the 400 ms tone has ended while the 1000 ms tone
// plays on, so each alias keeps its own state.
TEST_F(MciTest, TwoDevicesSoundTogether) {
    ASSERT_EQ(Send(OpenCommand(Tone("a.wav", 1000), "one")), kMciOk);
    ASSERT_EQ(Send(OpenCommand(Tone("b.wav", 400), "two")), kMciOk);
    ASSERT_EQ(Send("play one"), kMciOk);
    ASSERT_EQ(Send("play two"), kMciOk);
    clock.Advance(200);
    EXPECT_EQ(sink.AudibleAt(Now()).size(), 2u);
    clock.Advance(200);
    Send("status two mode");
    EXPECT_EQ(Reply(), "stopped");
    Send("status one mode");
    EXPECT_EQ(Reply(), "playing");
}

// While the hook is set, both the failing status command and the error-text lookup are traced, the
// latter flagged by errorText and carrying the text as its reply; the close sent after the hook is
// cleared adds nothing.
TEST_F(MciTest, TraceShowsEveryCommandAndErrorText) {
    std::vector<MciTraceEntry> trace;
    SetMciTrace([&](const MciTraceEntry& e) { trace.push_back(e); });
    Send("status wavefiles mode");
    std::array<char, 256> text{};
    mciGetErrorString(kMciUnknownAlias, text);
    SetMciTrace(nullptr);
    Send("close wavefiles");
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].command, "status wavefiles mode");
    EXPECT_EQ(trace[0].result, kMciUnknownAlias);
    EXPECT_FALSE(trace[0].errorText);
    EXPECT_TRUE(trace[1].errorText);
    EXPECT_EQ(trace[1].reply, MciReplyText(text));
}

// Another device type plugs into the same grammar, and may answer while not open.
class FakeCdDriver final : public MciDriver {
public:
    std::string_view Type() const override { return "cdaudio"; }
    // The test expects "cdaudio/cdaudio" here after a bare "open cdaudio", so the interpreter
    // fills both the element and the alias from the device name.
    std::unique_ptr<MciDevice> Open(const MciOpenRequest& r, std::uint32_t& error) override {
        // Every command to an open device is answered with "open:" and its verb, which tells the
        // test the opened device and not the driver answered.
        struct Device final : MciDevice {
            std::uint32_t Execute(const MciCommand& c, std::string& reply) override {
                reply = "open:" + c.verb;
                return kMciOk;
            }
        };
        opened = r.element + "/" + r.alias;
        error = kMciOk;
        return std::make_unique<Device>();
    }
    // Only "status" is answered without an open device, with its first argument; any other verb
    // returns nullopt, and the test expects the interpreter to report that as kMciUnknownAlias.
    std::optional<std::uint32_t> ExecuteUnopened(const MciCommand& c, std::string& reply) override {
        if (c.verb != "status") return std::nullopt;
        reply = "closed:" + c.args.at(0).text;
        return kMciOk;
    }
    std::string opened;
};

TEST_F(MciTest, OtherDeviceTypesShareTheInterpreter) {
    auto cd = std::make_shared<FakeCdDriver>();
    RegisterMciDriver(cd);
    ASSERT_EQ(Send("status cdaudio media present"), kMciOk);
    EXPECT_EQ(Reply(), "closed:media");
    EXPECT_EQ(Send("play cdaudio"), kMciUnknownAlias);
    ASSERT_EQ(Send("open cdaudio"), kMciOk);
    EXPECT_EQ(cd->opened, "cdaudio/cdaudio");
    ASSERT_EQ(Send("status cdaudio mode"), kMciOk);
    EXPECT_EQ(Reply(), "open:status");
    // A second open of the same device name fails because its alias is already taken.
    EXPECT_EQ(Send("open cdaudio"), kMciAliasInUse);
    EXPECT_EQ(Send("close cdaudio"), kMciOk);
}

}  // namespace
}  // namespace platform::testing
