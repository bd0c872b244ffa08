// The cdaudio device against the simulated drive, on the virtual clock: every command of the
// table with its reply, the replies cut at the buffer, the errors, and the commands that work
// while the device is not open.

#include "test_support.h"

#include <array>
#include <cstring>

#include "platform/cd/simulated_drive.h"
#include "platform/cd/tools/disc_maker.h"
#include "platform/sound/mci_cdaudio.h"

namespace platform::testing {
namespace {

using cd::SimulatedDisc;
using cd::SimulatedDrive;

// Track 1 at 00:02:00, track 2 at 03:35:40, track 3 at 07:10:12; 11:48:12 of sound in all.
const std::vector<std::int32_t> kTracks = {16015, 16097, 9000, 12000};

// One scripted exchange: the command, the code it must return, the exact reply text and the
// milliseconds the virtual clock moves on once the command has been checked.
struct Step {
    const char* command;
    std::uint32_t result;
    const char* reply;
    std::int64_t advanceMs = 0;  // the clock moves on after the command
};

// Each test starts with the driver registered anew and one simulated drive holding the kTracks
// disc; the sink, the clock and mciSendString come from SoundTest.
class CdAudioTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        RegisterMciDriver(MakeCdAudioDriver());  // a test of the driver hook may have replaced it
        drive = std::make_shared<SimulatedDrive>();
        // The kTracks lengths are in sectors at 75 a second, after 150 sectors before track 1:
        // track 2 starts at 150 + 16015 = 16165 sectors, 215 s and 40 sectors, which is the
        // 03:35:40 checked below.
        drive->Insert(SimulatedDisc::WithTrackLengths(kTracks));
        cd::SetCdDrives(std::vector<cd::DrivePtr>{drive});
    }
    void TearDown() override {
        SoundTest::TearDown();
        // The drive list is reset with std::nullopt, not an empty vector; an empty vector is a
        // list without drives, and the last test shows that one fails every command with not
        // ready.
        cd::SetCdDrives(std::nullopt);
    }
    std::uint32_t Send(const std::string& command) {
        // Filling with '#' keeps the previous reply's text from passing as this one's; the checks
        // see only what the call wrote.
        reply.fill('#');
        return mciSendString(command, reply);
    }
    std::string Reply() const { return MciReplyText(reply); }
    // Steps run in order; SCOPED_TRACE tags a failure with its command, and the clock moves only
    // after both checks, so a status sees the time before its own advanceMs.
    void Run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.command);
            EXPECT_EQ(Send(s.command), s.result);
            EXPECT_EQ(Reply(), s.reply);
            if (s.advanceMs) clock.Advance(s.advanceMs);
        }
    }
    // The first sector heard of every sound the device started, from the sink's tap.
    void Tap() {
        // Only the first buffer of each new SoundId is decoded, so heard gets one entry per sound
        // started; a new sound whose first buffer is under 4 bytes (one 16-bit stereo frame) still
        // updates lastId and gets no entry.
        sink.SetStreamTap([this](SoundId id, std::span<const std::uint8_t> data) {
            if (id != lastId && data.size() >= 4) heard.push_back(SimulatedDrive::SectorOfFrame(data.data()));
            lastId = id;
        });
    }
    std::shared_ptr<SimulatedDrive> drive;
    std::array<char, 512> reply{};
    std::vector<std::int32_t> heard;
    SoundId lastId = 0;
};

// The disc ends at 41262 + 12000 = 53262 sectors; less the 150 before track 1 that is 53112 = 708
// s and 12 sectors, the 11:48:12 length, which stays in mm:ss:ff even in tmsf.
TEST_F(CdAudioTest, TheTrackTableInMsfAndTmsf) {
    Run({
        {"open cdaudio", kMciOk, ""},
        {"open cdaudio", kMciAliasInUse, ""},
        {"status cdaudio number of tracks", kMciOk, "4"},
        {"status cdaudio length", kMciOk, "11:48:12"},
        {"status cdaudio position", kMciOk, "00:02:00"},  // msf at open, at track 1
        {"set cdaudio time format msf", kMciOk, ""},
        {"status cdaudio position track 1", kMciOk, "00:02:00"},
        {"status cdaudio position track 2", kMciOk, "03:35:40"},
        {"status cdaudio position track 3", kMciOk, "07:10:12"},
        {"STATUS CDAUDIO POSITION TRACK 4", kMciOk, "09:10:12"},
        {"status cdaudio position track 5", kMciOutOfRange, ""},
        {"status cdaudio position track 0", kMciOutOfRange, ""},
        {"status cdaudio position track x", kMciOutOfRange, ""},
        {"status cdaudio position track", kMciMissingParameter, ""},
        {"set cdaudio time format tmsf", kMciOk, ""},
        {"status cdaudio length", kMciOk, "11:48:12"},  // mm:ss:ff in tmsf too
        {"status cdaudio position track 2", kMciOk, "02:00:00:00"},
        {"status cdaudio position", kMciOk, "01:00:00:00"},
        {"status cdaudio current track", kMciOk, "1"},
        {"set cdaudio time format milliseconds", kMciOutOfRange, ""},
        {"set cdaudio time format", kMciMissingParameter, ""},
        {"status cdaudio", kMciMissingParameter, ""},
        {"status cdaudio mode please", kMciUnknownKeyword, ""},
        {"status cdaudio volume", kMciUnknownKeyword, ""},
        {"resume cdaudio", kMciUnsupported, ""},
        {"close cdaudio", kMciOk, ""},
    });
}

// The seek past track 2's end: 3:34:72 is 214 × 75 + 72 = 16122 sectors into a track 16097 long,
// 25 sectors past it, so the position reads 03:00:00:25. A rejected seek leaves the position at
// 02:03:34:40, as the later status shows.
TEST_F(CdAudioTest, SeeksInTmsfAndMsfAndASeekBeyondTheDiscKeepsThePosition) {
    Run({
        {"open cdaudio", kMciOk, ""},
        {"set cdaudio time format tmsf", kMciOk, ""},
        {"seek cdaudio to 3", kMciOk, ""},
        {"status cdaudio position", kMciOk, "03:00:00:00"},
        {"status cdaudio current track", kMciOk, "3"},
        {"status cdaudio mode", kMciOk, "stopped"},
        {"seek cdaudio to 01", kMciOk, ""},  // the stop button's two digits
        {"status cdaudio position", kMciOk, "01:00:00:00"},
        {"seek cdaudio to 03:01:25", kMciOk, ""},
        {"status cdaudio position", kMciOk, "03:01:25:00"},
        {"seek cdaudio to 02:03:34:72", kMciOk, ""},  // past the end of track 2: in track 3
        {"status cdaudio position", kMciOk, "03:00:00:25"},
        {"seek cdaudio to 02:03:34:40", kMciOk, ""},
        {"status cdaudio position", kMciOk, "02:03:34:40"},
        {"seek cdaudio to 5", kMciOutOfRange, ""},
        {"seek cdaudio to 04:02:40:01", kMciOutOfRange, ""},  // a sector past the disc
        {"seek cdaudio to 03:00:60", kMciOutOfRange, ""},
        {"seek cdaudio to 03:00:00:75", kMciOutOfRange, ""},
        {"seek cdaudio to 3:a", kMciOutOfRange, ""},
        {"seek cdaudio to -1", kMciOutOfRange, ""},
        {"seek cdaudio to 03::00", kMciOutOfRange, ""},
        {"seek cdaudio to 03:00:00:00:00", kMciOutOfRange, ""},
        {"seek cdaudio to", kMciMissingParameter, ""},
        {"seek cdaudio 3", kMciUnknownKeyword, ""},
        {"status cdaudio position", kMciOk, "02:03:34:40"},
        {"seek cdaudio to 04:02:40", kMciOk, ""},  // the very end
        {"status cdaudio position", kMciOk, "04:02:40:00"},
        {"status cdaudio current track", kMciOk, "4"},
        {"set cdaudio time format msf", kMciOk, ""},
        {"status cdaudio position", kMciOk, "11:50:12"},
        {"seek cdaudio to 00:01:74", kMciOutOfRange, ""},  // before track 1
        {"seek cdaudio to 00:02", kMciOk, ""},
        {"status cdaudio position", kMciOk, "00:02:00"},
        {"seek cdaudio to 7:10:12", kMciOk, ""},
        {"set cdaudio time format tmsf", kMciOk, ""},
        {"status cdaudio position", kMciOk, "03:00:00:00"},
    });
}

// Track 3 is 9000 sectors, 120 s: after 1000 + 118000 ms it stands at 03:01:59:00, is still
// playing 999 ms later, and the final millisecond ends it at track 4's start, stopped.
TEST_F(CdAudioTest, PlayRunsToItsEndAndStopsThere) {
    Tap();
    Run({
        {"open cdaudio", kMciOk, ""},
        {"set cdaudio time format tmsf", kMciOk, ""},
        {"play cdaudio from 3 to 4", kMciOk, "", 1000},
        {"status cdaudio mode", kMciOk, "playing"},
        {"status cdaudio position", kMciOk, "03:00:01:00", 118000},
        {"status cdaudio position", kMciOk, "03:01:59:00", 999},
        {"status cdaudio mode", kMciOk, "playing", 1},
        {"status cdaudio mode", kMciOk, "stopped"},  // "play ... to" ends in stopped
        {"status cdaudio position", kMciOk, "04:00:00:00"},
        {"status cdaudio current track", kMciOk, "4", 5000},
        {"status cdaudio position", kMciOk, "04:00:00:00"},
        // From a position to the end of the disc, with "to" in tt:mm:ss.
        {"play cdaudio from 04:02:30 to 04:02:35", kMciOk, "", 6000},
        {"status cdaudio mode", kMciOk, "stopped"},
        {"status cdaudio position", kMciOk, "04:02:35:00"},
        {"play cdaudio from 04:02:38", kMciOk, "", 3000},
        {"status cdaudio position", kMciOk, "04:02:40:00"},
        {"status cdaudio mode", kMciOk, "stopped"},
        {"play cdaudio", kMciOk, ""},  // at the end of the disc: nothing to play
        {"status cdaudio mode", kMciOk, "stopped"},
        {"play cdaudio from 2 to 2", kMciOutOfRange, ""},
        {"play cdaudio from 3 to 2", kMciOutOfRange, ""},
        {"play cdaudio from 9", kMciOutOfRange, ""},
        {"play cdaudio to 05", kMciOutOfRange, ""},
        {"play cdaudio from 1 from 2", kMciDuplicateKeyword, ""},
        {"play cdaudio from", kMciMissingParameter, ""},
        {"play cdaudio fast", kMciUnknownKeyword, ""},
        {"status cdaudio position", kMciOk, "04:02:40:00"},
    });
    // What was heard: track 3 from its first sector, then the two short plays.
    EXPECT_EQ(heard, (std::vector<std::int32_t>{32112, 53112 - 10 * 75, 53112 - 2 * 75}));
    // Three sounds for the three plays that had frames to play; the play at the disc's end started
    // none.
    const auto played = sink.PlayedOn(MciChannel("cdaudio"));
    ASSERT_EQ(played.size(), 3u);
    // The first sound lasted exactly track 3's 120 s, so "to 4" ended at the track's end and not a
    // sector later.
    EXPECT_EQ(played[0].EndMs() - played[0].startMs, 120000);
    EXPECT_EQ(played[0].format, (WavFormat{2, 44100, 16}));
}

// Heard, in order: 0 from "from 1"; 750 (10 s) after the first pause; 900 (12 s) for "play to 2";
// 16015 for "from 2"; 32112 for the play after the seek; 32187 (03:00:01:00) after the stop.
TEST_F(CdAudioTest, PauseHoldsThePositionAndPlayWithoutFromGoesOn) {
    Tap();
    Run({
        {"open cdaudio", kMciOk, ""},
        {"set cdaudio time format tmsf", kMciOk, ""},
        {"play cdaudio from 1", kMciOk, "", 10000},
        {"pause cdaudio", kMciOk, ""},
        {"status cdaudio mode", kMciOk, "paused"},
        {"status cdaudio position", kMciOk, "01:00:10:00", 5000},
        {"pause cdaudio", kMciOk, ""},  // twice is once
        {"status cdaudio position", kMciOk, "01:00:10:00"},
        {"play cdaudio", kMciOk, "", 2000},
        {"status cdaudio mode", kMciOk, "playing"},
        {"status cdaudio position", kMciOk, "01:00:12:00"},
        {"play cdaudio to 1", kMciOutOfRange, ""},  // "to" behind the position
        {"status cdaudio mode", kMciOk, "playing"},
        {"pause cdaudio", kMciOk, ""},
        {"play cdaudio to 2", kMciOk, "", 3 * 60000 + 21000 + 500},  // the rest of track 1
        {"status cdaudio mode", kMciOk, "playing", 500},
        {"status cdaudio mode", kMciOk, "stopped"},
        {"status cdaudio position", kMciOk, "02:00:00:00"},
        {"play cdaudio from 2", kMciOk, "", 1000},
        {"seek cdaudio to 3", kMciOk, ""},  // a seek stops the play
        {"status cdaudio mode", kMciOk, "stopped"},
        {"play cdaudio", kMciOk, "", 1000},
        {"stop cdaudio", kMciOk, "", 4000},
        {"status cdaudio mode", kMciOk, "stopped"},
        {"status cdaudio position", kMciOk, "03:00:01:00"},  // a stop keeps the position
        {"play cdaudio", kMciOk, "", 1000},
        {"close cdaudio", kMciOk, ""},
    });
    // 32187 is 32112 + 75: the stop came one second into track 3 and the next play went on from
    // there.
    EXPECT_EQ(heard, (std::vector<std::int32_t>{0, 750, 900, 16015, 32112, 32187}));
    const auto played = sink.PlayedOn(MciChannel("cdaudio"));
    ASSERT_EQ(played.size(), 6u);
    // Six sounds: the second pause, the rejected "play to 1" and the seek start none.
    EXPECT_TRUE(played.back().stoppedMs);  // close cut the last play
}

// With a 6-char buffer "01:00:00:00" is cut to five characters and the terminator.
TEST_F(CdAudioTest, RepliesAreCutAtTheBufferAndErrorsGiveAnEmptyReply) {
    ASSERT_EQ(Send("open cdaudio alias cd"), kMciOk);
    ASSERT_EQ(Send("set cd time format tmsf"), kMciOk);
    std::array<char, 6> small;
    small.fill('#');
    ASSERT_EQ(mciSendString("status cd position", small), kMciOk);
    EXPECT_EQ(std::string(small.data()), "01:00");
    small.fill('#');
    ASSERT_EQ(mciSendString("status cd position track 9", small), kMciOutOfRange);
    // On an error the reply's first character is the terminator, whatever the buffer held.
    EXPECT_EQ(small[0], '\0');
    std::array<char, 1> one{'#'};
    ASSERT_EQ(mciSendString("status cd mode", one), kMciOk);
    // A buffer of one char receives only the terminator.
    EXPECT_EQ(one[0], '\0');
    // An empty span is accepted: the command runs and no reply is written.
    EXPECT_EQ(mciSendString("status cd mode", std::span<char>()), kMciOk);
    // The alias is the device; the type names a device only while none of that name is open.
    ASSERT_EQ(Send("play cd from 2 wait"), kMciOk);
    EXPECT_EQ(Send("status cd mode"), kMciOk);
    EXPECT_EQ(Reply(), "playing");
    EXPECT_EQ(Send("play cd wait wait"), kMciDuplicateKeyword);
    ASSERT_EQ(Send("close cd"), kMciOk);
    // A word open does not know gives kMciUnknownKeyword, while "shareable" and "wait" are
    // accepted.
    EXPECT_EQ(Send("open cdaudio frobnicate"), kMciUnknownKeyword);
    EXPECT_EQ(Send("open cdaudio shareable wait"), kMciOk);
}

// Without an open, status, capability and "set door" answer on the bare drive; play, seek, stop
// and "set time format" give kMciUnknownAlias. The position reads 00:02:00, msf at track 1.
TEST_F(CdAudioTest, StatusCapabilityAndDoorWorkWhileTheDeviceIsNotOpen) {
    Run({
        {"status cdaudio mode", kMciOk, "stopped"},
        {"status cdaudio media present", kMciOk, "true"},
        {"capability cdaudio can eject", kMciOk, "true"},
        {"capability cdaudio can record", kMciUnknownKeyword, ""},
        {"status cdaudio number of tracks", kMciOk, "4"},
        {"status cdaudio position", kMciOk, "00:02:00"},
        {"play cdaudio", kMciUnknownAlias, ""},
        {"seek cdaudio to 1", kMciUnknownAlias, ""},
        {"stop cdaudio", kMciUnknownAlias, ""},
        {"set cdaudio time format tmsf", kMciUnknownAlias, ""},
        {"set cdaudio door open", kMciOk, ""},
        {"status cdaudio mode", kMciOk, "open"},
        {"status cdaudio media present", kMciOk, "false"},
        {"status cdaudio position", kMciDeviceNotReady, ""},
        {"set cdaudio door closed wait", kMciOk, ""},
        {"status cdaudio mode", kMciOk, "stopped"},
        {"status cdaudio media present", kMciOk, "true"},
    });
    // The door commands reached the drive once each.
    EXPECT_EQ(drive->TrayOpens(), 1);
    EXPECT_EQ(drive->TrayCloses(), 1);
}

// Opening the door stops the play and makes every disc query not ready; stop still succeeds, and
// closing the door puts the new disc at track 1.
TEST_F(CdAudioTest, TheTrayAndAMissingDisc) {
    Tap();
    Run({
        {"open cdaudio", kMciOk, ""},
        {"set cdaudio time format tmsf", kMciOk, ""},
        {"play cdaudio from 2", kMciOk, "", 1000},
        {"set cdaudio door open", kMciOk, ""},  // stops the play
        {"status cdaudio mode", kMciOk, "open"},
        {"status cdaudio media present", kMciOk, "false"},
        {"status cdaudio number of tracks", kMciDeviceNotReady, ""},
        {"status cdaudio length", kMciDeviceNotReady, ""},
        {"status cdaudio position", kMciDeviceNotReady, ""},
        {"status cdaudio current track", kMciDeviceNotReady, ""},
        {"play cdaudio", kMciDeviceNotReady, ""},
        {"seek cdaudio to 1", kMciDeviceNotReady, ""},
        {"pause cdaudio", kMciDeviceNotReady, ""},
        {"stop cdaudio", kMciOk, ""},
        {"set cdaudio door closed", kMciOk, ""},
        {"status cdaudio mode", kMciOk, "stopped"},
        {"status cdaudio position", kMciOk, "01:00:00:00"},  // a new disc stands at track 1
        {"play cdaudio from 3", kMciOk, "", 1000},
        {"status cdaudio mode", kMciOk, "playing"},
    });
    // The user pulls the disc out while it plays: the sound stops, the device has no disc.
    drive->Remove();
    Run({
        {"status cdaudio mode", kMciOk, "not ready"},
        {"status cdaudio media present", kMciOk, "false"},
        {"status cdaudio position", kMciDeviceNotReady, ""},
    });
    // Two sounds: the one cut at 1000 ms by the door, and the one from track 3 that started at
    // 1000 ms and was cut by the removal about 1000 ms later.
    auto played = sink.PlayedOn(MciChannel("cdaudio"));
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].EndMs(), 1000);
    EXPECT_NEAR(double(played[1].EndMs()), 2000, 2);  // the sink had read a millisecond ahead

    // A tray that will not open, and a drive that cannot eject.
    drive->Insert(SimulatedDisc::WithTrackLengths(kTracks));
    // A stuck tray fails the door command with kMciHardware and leaves the disc and the mode as
    // they were.
    drive->SetTrayStuck(true);
    Run({
        {"set cdaudio door open", kMciHardware, ""},
        {"status cdaudio mode", kMciOk, "stopped"},
        {"status cdaudio media present", kMciOk, "true"},
    });
    // A drive that cannot eject reports so under capability and refuses the door with
    // kMciUnsupported.
    drive->SetCanEject(false);
    Run({
        {"capability cdaudio can eject", kMciOk, "false"},
        {"set cdaudio door open", kMciUnsupported, ""},
    });
}

// A disc without tracks is present with 0 tracks and a 00:00:00 length, yet every command that
// needs a position is not ready.
TEST_F(CdAudioTest, ADiscWithoutTracksAndADriveListWithoutDrives) {
    drive->Insert(SimulatedDisc::WithTrackLengths({}));
    Run({
        {"open cdaudio", kMciOk, ""},
        {"status cdaudio media present", kMciOk, "true"},
        {"status cdaudio number of tracks", kMciOk, "0"},
        {"status cdaudio length", kMciOk, "00:00:00"},
        {"status cdaudio position", kMciDeviceNotReady, ""},
        {"status cdaudio position track 1", kMciDeviceNotReady, ""},
        {"play cdaudio", kMciDeviceNotReady, ""},
        {"seek cdaudio to 1", kMciDeviceNotReady, ""},
        {"close cdaudio", kMciOk, ""},
    });
    // A drive without a disc still opens and reports "not ready".
    drive->Remove();
    Run({
        {"open cdaudio", kMciOk, ""},  // a drive without a disc opens
        {"status cdaudio mode", kMciOk, "not ready"},
        {"status cdaudio media present", kMciOk, "false"},
        {"close cdaudio", kMciOk, ""},
    });
    // With no drives even the bare device's status and capability fail.
    cd::SetCdDrives(std::vector<cd::DrivePtr>{});
    Run({
        {"open cdaudio", kMciDeviceNotReady, ""},
        {"status cdaudio mode", kMciDeviceNotReady, ""},
        {"capability cdaudio can eject", kMciDeviceNotReady, ""},
    });
}

// Sectors 100 to 109 read as bad, the ten counted below.
TEST_F(CdAudioTest, UnreadableSectorsSoundAsSilenceAndThePlayGoesOn) {
    drive->SetUnreadable(100, 110);
    std::int64_t silent = 0, frames = 0;
    // A frame is 4 bytes, one 16-bit sample per channel; a frame of four zero bytes counts as
    // silent.
    sink.SetStreamTap([&](SoundId, std::span<const std::uint8_t> data) {
        for (std::size_t i = 0; i + 4 <= data.size(); i += 4, ++frames)
            if (std::memcmp(data.data() + i, "\0\0\0\0", 4) == 0) ++silent;
    });
    Run({
        {"open cdaudio", kMciOk, ""},
        {"set cdaudio time format tmsf", kMciOk, ""},
        {"play cdaudio from 1 to 01:00:03", kMciOk, "", 3000},
        {"status cdaudio mode", kMciOk, "stopped"},
        {"status cdaudio position", kMciOk, "01:00:03:00"},
    });
    // Three seconds at 44100 frames a second: the play to 01:00:03 stopped on that frame, no more.
    EXPECT_EQ(frames, 3 * 44100);
    // Sector 0 carries sample 0 as well: one sector of silence besides the ten bad ones.
    EXPECT_EQ(silent, 11 * cd::kFramesPerSector);
}

// Track 1 is data at sectors 0 to 749 and track 3 at 1500 to 2249, so only 750 to 1499 (track 2)
// and 2250 to 2999 (track 4) may be heard.
TEST_F(CdAudioTest, DataTracksAreSkippedAsACdPlayerSkipsThem) {
    // Ten-second tracks; 1, 3 and 5 hold data.
    auto disc = SimulatedDisc::WithTrackLengths({750, 750, 750, 750, 750});
    for (int t : {0, 2, 4}) disc.toc.tracks[std::size_t(t)].audio = false;
    // Five tracks of 750 sectors, ten seconds each; tracks 1, 3 and 5 are marked not audio.
    drive->Insert(disc);
    std::vector<std::int32_t> sectors;  // every sector heard, once
    // A sector is recorded only when it differs from the last one, so each run of frames from one
    // sector gives one entry.
    sink.SetStreamTap([&](SoundId, std::span<const std::uint8_t> data) {
        for (std::size_t i = 0; i + 4 <= data.size(); i += 4) {
            const std::int32_t s = SimulatedDrive::SectorOfFrame(data.data() + i);
            if (sectors.empty() || sectors.back() != s) sectors.push_back(s);
        }
    });
    // After the pause at 02:00:09:37, 0.5 s (38 sectors) was left in track 2; the 1000 ms that
    // follow skip track 3 and end 37 sectors into track 4, 04:00:00:37.
    Run({
        {"open cdaudio", kMciOk, ""},
        {"set cdaudio time format tmsf", kMciOk, ""},
        {"seek cdaudio to 1", kMciOk, ""},
        {"status cdaudio position", kMciOk, "01:00:00:00"},  // a seek may stand in a data track
        {"play cdaudio from 1", kMciOk, ""},  // starts at the next audio track
        {"status cdaudio mode", kMciOk, "playing"},
        {"status cdaudio position", kMciOk, "02:00:00:00", 11000},
        {"status cdaudio position", kMciOk, "04:00:01:00"},  // track 3 left out
        {"status cdaudio current track", kMciOk, "4", 9500},
        {"status cdaudio mode", kMciOk, "stopped"},  // track 5 is data: the disc's end
        {"status cdaudio position", kMciOk, "05:00:10:00"},
        {"play cdaudio from 3 to 4", kMciOk, "", 1000},  // no audio before its end
        {"status cdaudio mode", kMciOk, "stopped"},
        {"status cdaudio position", kMciOk, "04:00:00:00"},
        {"play cdaudio from 02:00:09", kMciOk, "", 500},
        {"pause cdaudio", kMciOk, ""},
        {"status cdaudio position", kMciOk, "02:00:09:37"},
        {"play cdaudio", kMciOk, "", 1000},  // goes on across the data track
        {"status cdaudio position", kMciOk, "04:00:00:37"},
        {"stop cdaudio", kMciOk, ""},
        {"play cdaudio from 05:00:02", kMciOk, "", 100},  // nothing after it
        {"status cdaudio mode", kMciOk, "stopped"},
        {"status cdaudio position", kMciOk, "05:00:10:00"},
    });
    ASSERT_FALSE(sectors.empty());
    for (std::int32_t s : sectors) {
        SCOPED_TRACE(s);
        EXPECT_TRUE((s >= 750 && s < 1500) || (s >= 2250 && s < 3000));
    }
    // The first sector heard is track 2's first: "play from 1" began at the next audio track, not
    // in the data.
    EXPECT_EQ(sectors.front(), 750);
}

// Track 2 starts at 00:04:00 = 300 sectors, right after the 300 data sectors, and track 3 at
// 00:07:00 = 525 = 300 + 225.
TEST_F(CdAudioTest, AMixedModeImagePlaysNoNoise) {
    // A data track 1 in raw sectors (bytes that would sound as full-scale noise), then two
    // quiet tones; peaks past +-16000 can only come from the data.
    std::vector<std::uint8_t> bin(300 * cd::kBytesPerSector);
    std::uint32_t x = 1;
    // A fixed-seed linear congruential generator gives the same bytes on each run, taking the top
    // byte of each step.
    for (auto& b : bin) b = std::uint8_t((x = x * 1664525 + 1013904223) >> 24);
    for (double hz : {440.0, 660.0}) {
        // 225 sectors each, three seconds at 75 sectors a second.
        const auto tone = cd::disc_maker::TrackBytes({225, cd::disc_maker::Tone(hz)}, 0.4);
        bin.insert(bin.end(), tone.begin(), tone.end());
    }
    Bytes("mixed.bin", bin);
    const auto cue = Bytes("mixed.cue", [] {
        const std::string text = "FILE \"mixed.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                                 "  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n  TRACK 03 AUDIO\n    INDEX 01 00:07:00\n";
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }());
    // The image drive replaces the simulated one for this test alone; TearDown resets the list.
    cd::SetCdDrives(std::vector<cd::DrivePtr>{cd::OpenImageDrive(cue)});
    std::int64_t samples = 0, loud = 0;
    sink.SetStreamTap([&](SoundId, std::span<const std::uint8_t> data) {
        for (std::size_t i = 0; i + 2 <= data.size(); i += 2, ++samples) {
            // Samples are 16-bit little-endian, low byte first.
            const auto v = std::int16_t(data[i] | data[i + 1] << 8);
            loud += v > 16000 || v < -16000;
        }
    });
    // The player's first press of play: the disc stands at track 1.
    Run({
        {"open cdaudio", kMciOk, ""},
        {"set cdaudio time format tmsf", kMciOk, ""},
        {"seek cdaudio to 1", kMciOk, ""},
        {"play cdaudio from 1", kMciOk, "", 1000},
        {"status cdaudio position", kMciOk, "02:00:01:00"},
    });
    // Two interleaved channels at 44100 Hz give 88200 samples a second, so this asks for at least
    // one second of sound.
    EXPECT_GE(samples, 2 * 44100);
    // Not one sample passed ±16000, so no data sector was played as sound.
    EXPECT_EQ(loud, 0);
}

// Before any open the bare name answers from the list's first drive, and open takes that drive
// too: one 750-sector track, 00:10:00 long.
TEST_F(CdAudioTest, TheBareDeviceIsTheFirstDriveOfTheList) {
    auto second = std::make_shared<SimulatedDrive>("second");
    second->Insert(SimulatedDisc::WithTrackLengths({750}));
    cd::SetCdDrives(std::vector<cd::DrivePtr>{second, drive});
    Run({
        {"status cdaudio number of tracks", kMciOk, "1"},
        {"open cdaudio", kMciOk, ""},
        {"status cdaudio length", kMciOk, "00:10:00"},
    });
}

// FormatMsf takes a sector count at 75 a second: 150 is two seconds, and past 99 minutes it writes
// three digits.
TEST(CdPositionTest, FormatAndParse) {
    const cd::Toc toc = SimulatedDisc::WithTrackLengths(kTracks).toc;
    EXPECT_EQ(FormatMsf(0), "00:00:00");
    EXPECT_EQ(FormatMsf(150), "00:02:00");
    EXPECT_EQ(FormatMsf(99 * 60 * 75 + 59 * 75 + 74), "99:59:74");
    EXPECT_EQ(FormatMsf(100 * 60 * 75), "100:00:00");
    // A position counts sectors from track 1's start: track 2 in tmsf and 03:35:40 in msf (16165 −
    // 150) both give 16015.
    EXPECT_EQ(ParseCdPosition("2", true, toc), 16015);
    EXPECT_EQ(ParseCdPosition("03:35:40", false, toc), 16015);
    // Leading zeros are allowed up to four digits, so "0003:0001" is track 3 plus one minute,
    // 32112 + 4500; five digits fail.
    EXPECT_EQ(ParseCdPosition("0003:0001", true, toc), 32112 + 75 * 60);
    EXPECT_EQ(ParseCdPosition("00003", true, toc), std::nullopt);  // five digits
    EXPECT_EQ(ParseCdPosition("", true, toc), std::nullopt);
    EXPECT_EQ(ParseCdPosition(":", false, toc), std::nullopt);
    // An empty table has no track 1, so even "1" fails.
    EXPECT_EQ(ParseCdPosition("1", true, cd::Toc{}), std::nullopt);
}

}  // namespace
}  // namespace platform::testing
