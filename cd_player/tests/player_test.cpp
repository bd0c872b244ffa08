// The CD player under the headless backend, the virtual clock and a simulated drive: the track
// table, the commands of opening and playing, the polling loop, the buttons and their hold
// loops, eject and close, the settings file, and the pictures of the displays and the stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "cd_player/cls_drive.h"
#include "cd_player/mdl_char_anime.h"
#include "cd_player/mdl_getten_cd.h"
#include "cd_player/program.h"
#include "cd_player/state.h"
#include "platform/cd/drive_roots.h"
#include "platform/cd/simulated_drive.h"
#include "platform/forms/harness.h"
#include "platform/gfx/raster.h"
#include "platform/sound/mci.h"
#include "platform/sound/mci_cdaudio.h"
#include "platform/sound/sink.h"
#include "platform/store/file_io.h"
#include "platform/time/random.h"
#include "testing/program_folder.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace vinoreo;

namespace {

// Track lengths in sectors: 3:33, 3:35 (with the borrow of a minute), 8:53, 2:00 and 2:40.
const std::vector<std::int32_t> kTracks = {16015, 16097, 40000, 9000, 12000};

// One MCI command that the trace accepted, with the monotonic time in ms at which it went out. A
// command that returned error text is never stored, so the lists below hold only commands that
// succeeded.
struct Sent {
    std::string command;
    std::int64_t at;
};

// Every test builds its own Program after the fixture has installed the simulated drive, the
// recording sound sink and the MCI trace, and `End` or the harness's end stops it. Settings are
// read and written through the base's program folder.
class PlayerTest : public ::testing::Test, protected testing_support::ProgramFolder {
protected:
    // The order matters. `harness` is made before `h` binds to it, and the drive is filled before
    // `SetCdDrives` makes it the only drive, so `Main` finds a disc with the five kTracks lengths.
    // Tests that loop over a table use the harness that `Fresh` returns, not `h`.
    PlayerTest() : ProgramFolder("CD_Set.ini"), harness(std::make_unique<Harness>()), h(*harness) {
        SetSoundSink(&sink);
        MciCloseAll();
        drive = std::make_shared<cd::SimulatedDrive>();
        drive->Insert(cd::SimulatedDisc::WithTrackLengths(kTracks));
        cd::SetCdDrives(std::vector<cd::DrivePtr>{drive});
        SetMciTrace([this](const MciTraceEntry& e) {
            // Only commands without error text are kept, each stamped with the clock it was sent
            // at. `Since`, `Count` and the checks on `opens` therefore see successes only.
            if (!e.errorText) sent.push_back({e.command, CurrentClock().MonotonicMs()});
        });
    }
    // Clears every global hook the fixture or a test may set: trace, devices, sink, drives, drive
    // roots, random source, previous-instance flag and picture source. This keeps one test's setup
    // from reaching the next.
    ~PlayerTest() override {
        SetMciTrace(nullptr);
        MciCloseAll();
        SetSoundSink(nullptr);
        cd::SetCdDrives(std::nullopt);
        cd::SetDriveRoots(std::nullopt);
        SetRandomSource(nullptr);
        App::SetPrevInstance(false);
        SetPictureSource(nullptr);
    }

    // Starts the player at time 0 and ends it at `endMs`, after the steps queued in between.
    Harness::Result RunUntil(std::int64_t endMs) {
        // `End` is queued at `endMs` after whatever steps the test has queued. Every test expects
        // `Result::Ended`, meaning the program reached `End` and did not stop on its own or fail.
        h.At(endMs).Do([] { End(); });
        return h.Run();
    }
    void Start() {
        // Queues `Main` with no time, so it runs before the timed steps that tests add with `At`.
        h.Do([] { Main(); });
    }
    // Program code at a moment of program time.
    void At(std::int64_t ms, std::function<void()> action) { h.At(ms).Do(std::move(action)); }
    // Sends a command straight to MCI and drops the reply from the zeroed 512-char buffer. Tests
    // use it to move the device to a chosen position before clicking a button.
    static void Send(const std::string& command) {
        std::array<char, 512> reply{};
        mciSendString(command, reply);
    }
    // The index where later commands will start in `sent`; `Since` and `Count` take it as their
    // first index.
    std::size_t Mark() const { return sent.size(); }
    // `rfind(prefix, 0) == 0` is a starts-with test, so `"seek "` selects every seek, and the
    // empty default selects every command from `mark` on.
    std::vector<std::string> Since(std::size_t mark, std::string_view prefix = "") const {
        std::vector<std::string> out;
        for (std::size_t i = mark; i < sent.size(); ++i)
            if (sent[i].command.rfind(prefix, 0) == 0) out.push_back(sent[i].command);
        return out;
    }
    // Counts exact matches from `mark` on, adding each comparison's bool as 0 or 1.
    int Count(const std::string& command, std::size_t mark = 0) const {
        int n = 0;
        for (std::size_t i = mark; i < sent.size(); ++i) n += sent[i].command == command;
        return n;
    }
    // Scripted random draws, then 0.1, 0.3, 0.5, 0.7, 0.9 over and over.
    static void Draws(std::vector<double> values) {
        // The queue and counter sit in shared_ptrs so the source lambda keeps them after `Draws`
        // returns. After the scripted values are used up, `next` steps 0, 1, 2, 3, 4, 5 and gives
        // 0.1, 0.3, 0.5, 0.7, 0.9, then 0.1 again, because 5 % 5 is 0.
        auto queue = std::make_shared<std::deque<double>>(values.begin(), values.end());
        auto next = std::make_shared<int>(0);
        SetRandomSource([queue, next] {
            if (queue->empty()) return 0.1 + 0.2 * ((*next)++ % 5);
            const double v = queue->front();
            queue->pop_front();
            return v;
        });
    }

    // A harness of its own for each case of a table (the last one's end clears the program's
    // folder, so it is set again).
    Harness& Fresh() {
        // The old harness is destroyed first so its cleanup happens before the folder path is set
        // again. MCI devices are closed, and `sent` is emptied so marks and counts in this case
        // start from 0.
        harness.reset();
        harness = std::make_unique<Harness>();
        App::SetPath(folder);
        MciCloseAll();
        sent.clear();
        return *harness;
    }

    // Owns the current harness; `Fresh` replaces it for each case of a table.
    std::unique_ptr<Harness> harness;
    // Bound once, in the constructor, to the first harness.
    Harness& h;
    // Receives the program's sound; the data-track test taps its stream.
    RecordingSink sink;
    // The only CD drive the program sees unless a test sets drive roots or an empty drive list.
    std::shared_ptr<cd::SimulatedDrive> drive;
    // Every successful MCI command since the start or since the last `Fresh`, in order.
    std::vector<Sent> sent;
};

// Compares a `w` by `h` block of `a` at (`ax`, `ay`) with the block of `b` at (`bx`, `by`) pixel
// by pixel, and returns false at the first difference. The digit checks pass `bx` = 24·d or 16·d
// to pick digit d from a strip of digit pictures.
bool SameRect(const Picture& a, int ax, int ay, const Picture& b, int bx, int by, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a.GetPixel(ax + x, ay + y) != b.GetPixel(bx + x, by + y)) return false;
    return true;
}

// ---- closing ----

// Closing writes "PlayMode", "Left" and "Top" in one rewrite of "CD_Set.ini": with the k-th
// file write failing (a kill or a full disk at that moment), the file holds the old three or
// the new three.
TEST_F(PlayerTest, ClosingStoresModeAndPlaceTogether) {
    // For k = 0 no write fails, because `writes` is already 1 at its first compare. For k = 1 the
    // first write fails, and for larger k the k-th. Only k = 1 is expected to keep the old values,
    // so closing is expected to make one write through the hook.
    for (int k = 0; k <= 4; ++k) {
        SCOPED_TRACE("failing write " + std::to_string(k));
        Harness& hh = Fresh();
        // The old three are stored before `Main` so the player starts from them.
        Write(kTitle, "PlayMode", "1");
        Write("Setting", "Left", "10");
        Write("Setting", "Top", "20");
        Program p;
        int writes = 0;
        hh.Do([] { Main(); });
        hh.At(300).Do([&] {
            // Mode 3 and the place (300, 400) are the new three. The hook is set only now, so
            // writes made at start-up are not counted.
            intPlayMode = 3;
            p.cd.Move(300, 400, p.cd.Width(), p.cd.Height());
            platform::SetStoreWriteHook([&](const fs::path&) { return ++writes != k; });
            p.cd.Unload();
        });
        EXPECT_EQ(hh.Run(), Harness::Result::Ended) << hh.Problem();
        // The hook is cleared before reading back and before the next case.
        platform::SetStoreWriteHook({});
        const std::array<std::string, 3> now = {Read(kTitle, "PlayMode"), Read("Setting", "Left"), Read("Setting", "Top")};
        const std::array<std::string, 3> before = {"1", "10", "20"}, after = {"3", "300", "400"};
        // A mixed result, such as the new mode with the old place, fails here.
        EXPECT_TRUE(now == before || now == after) << now[0] << " " << now[1] << " " << now[2];
        // True only when the single close-time write was the one made to fail.
        EXPECT_EQ(now == before, k == 1);
    }
}

// ---- opening a disc ----

TEST_F(PlayerTest, OpeningTheDiscBuildsTheTrackTableInCommandOrder) {
    // Opening asks for each track's start and end in MSF. Tracks 2 to 5 are asked for twice, once
    // as the end of the track before and once as their own start. The last end comes from the disc
    // length, and the format then goes back to TMSF and the device seeks to track 1.
    Program p;
    Start();
    EXPECT_EQ(RunUntil(50), Harness::Result::Ended) << h.Problem();
    const std::vector<std::string> expected = {
        "status cdaudio media present",
        "open cdaudio",
        "status cdaudio number of tracks",
        "status cdaudio length",
        "set cdaudio time format msf",
        "status cdaudio position track 1",
        "status cdaudio position track 2",
        "status cdaudio position track 2",
        "status cdaudio position track 3",
        "status cdaudio position track 3",
        "status cdaudio position track 4",
        "status cdaudio position track 4",
        "status cdaudio position track 5",
        "status cdaudio position track 5",
        "status cdaudio length",
        "set cdaudio time format tmsf",
        "seek cdaudio to 1",
    };
    // Only the first `expected.size()` commands are compared, so later polling does not matter.
    // Sending fewer commands gives a shorter vector and fails.
    std::vector<std::string> first;
    for (std::size_t i = 0; i < expected.size() && i < sent.size(); ++i) first.push_back(sent[i].command);
    EXPECT_EQ(first, expected);

    // Times are mm:ss:ff at 75 frames a second. Track 1 has 16015 sectors, which is 213 s and 40
    // frames, or 3:33:40; from the start at 00:02:00 it ends at 03:35:40. Lengths take end minus
    // start in whole minutes and seconds and drop the frames. For track 2, 07:10 − 03:35 borrows a
    // minute and gives 3:35.
    struct Row { const char* start; const char* end; int minutes, seconds; };
    const Row rows[] = {
        {"00:02:00", "03:35:40", 3, 33},
        {"03:35:40", "07:10:12", 3, 35},  // the borrow of one minute
        {"07:10:12", "16:03:37", 8, 53},
        {"16:03:37", "18:03:37", 2, 0},
        {"18:03:37", "20:43:37", 2, 40},  // the disc's end: track 1's start plus its length
    };
    // `-1` is the program's true and `0` its false: the disc is open, nothing is playing, and no
    // pause is held.
    ASSERT_EQ(TrackTable.size(), 5u);
    EXPECT_EQ(intTrackCount, 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TrackTable[i].track, i + 1);
        EXPECT_EQ(TrackTable[i].start, rows[i].start);
        EXPECT_EQ(TrackTable[i].end, rows[i].end);
        EXPECT_EQ(TrackTable[i].lengthMinutes, rows[i].minutes);
        EXPECT_EQ(TrackTable[i].lengthSeconds, rows[i].seconds);
    }
    EXPECT_EQ(intDiscOpen, -1);
    EXPECT_EQ(intPlayRequested, 0);
    EXPECT_EQ(intResumePlay, 0);
    EXPECT_EQ(intCurrentTrack, 1);
    EXPECT_NE(intDancerLeft, intDancerRight);
    for (int i = 0; i <= 6; ++i) EXPECT_TRUE(p.cd.imgButton[i].Enabled()) << i;
    // Opening only seeks; it never starts playing on its own.
    EXPECT_EQ(Count("play cdaudio from 1"), 0);
    EXPECT_EQ(strCdDrives, std::vector<char>{'D'});
    EXPECT_EQ(strCurrentDrive, "D:\\");
}

// With an empty disc inserted, the open finds no tracks. The player closes it and opens it again
// only after at least 1000 ms, and in between it counts as not open.
TEST_F(PlayerTest, ADiscWithoutTracksIsClosedAndTriedAgainAboutASecondLater) {
    drive->Insert(cd::SimulatedDisc{});
    Program p;
    Start();
    EXPECT_EQ(RunUntil(1500), Harness::Result::Ended) << h.Problem();
    std::vector<std::int64_t> opens;
    for (const Sent& s : sent)
        if (s.command == "open cdaudio") opens.push_back(s.at);
    ASSERT_GE(opens.size(), 2u);
    EXPECT_GE(opens[1] - opens[0], 1000);
    EXPECT_EQ(intDiscOpen, 0);
}

// Only roots reported as CD-ROM enter the drive list, so E alone is listed even though A and C
// come first.
TEST_F(PlayerTest, TheDriveListTakesTheCdRomRootsInOrder) {
    auto other = std::make_shared<cd::SimulatedDrive>("other");
    cd::SetDriveRoots(std::vector<cd::DriveRoot>{{'A', kDriveRemovable, nullptr},
                                                 {'C', kDriveFixed, nullptr},
                                                 {'E', kDriveCdRom, drive}});
    Program p;
    Start();
    EXPECT_EQ(RunUntil(50), Harness::Result::Ended) << h.Problem();
    EXPECT_EQ(strCdDrives, std::vector<char>{'E'});
    EXPECT_EQ(strCurrentDrive, "E:\\");
    EXPECT_EQ(mdlGettenCD::DriveTypeText("A:\\"), "ディスク脱着可能");
    EXPECT_EQ(mdlGettenCD::DriveTypeText("C:\\"), "ディスク脱着不能");
    EXPECT_EQ(mdlGettenCD::DriveTypeText("E:\\"), "CD-ROM");
    EXPECT_EQ(mdlGettenCD::DriveTypeText("Q:\\"), "ルートディレクトリなし");

    // `SetDrive` takes a letter in either case or a full root and keeps the root form "E:\\". A
    // letter with no root entry, such as Q, leaves the drive disabled.
    clsDrive d;
    d.SetDrive("e");
    EXPECT_EQ(d.Drive(), "E:\\");
    d.SetDrive("E:\\");
    EXPECT_EQ(d.Drive(), "E:\\");
    EXPECT_EQ(d.MediaType(), 5);
    EXPECT_EQ(d.Enabled(), -1);
    EXPECT_EQ(d.FileSystem(), "CDFS");
    d.SetDrive("q");
    EXPECT_EQ(d.Enabled(), 0);
    EXPECT_EQ(d.MediaType(), 1);
    d.SetDrive("c");
    // For the fixed drive C, total space must be positive and at least the free space.
    EXPECT_GT(d.AllSpace(), 0.0);
    EXPECT_GE(d.AllSpace(), d.FreeSpace());
}

// Opening the tray by hand makes the media query answer other than true. The player then counts
// the disc as gone, and after the query it sends stop and close, in that order, and disables the
// play button.
TEST_F(PlayerTest, MediaOtherThanTrueCountsAsNoDisc) {
    Program p;
    Start();
    std::size_t mark = 0;
    At(300, [&] {
        mark = Mark();
        drive->SetTrayOpenByHand(true);
        EXPECT_EQ(mdlGettenCD::IsMediaPresent(), 0);
        EXPECT_EQ(intDiscOpen, 0);
        EXPECT_FALSE(p.cd.imgButton[2].Enabled());
    });
    EXPECT_EQ(RunUntil(400), Harness::Result::Ended) << h.Problem();
    const auto cmds = Since(mark);
    ASSERT_GE(cmds.size(), 3u);
    EXPECT_EQ(cmds[0], "status cdaudio media present");
    EXPECT_EQ(cmds[1], "stop cdaudio");
    EXPECT_EQ(cmds[2], "close cdaudio");
}

// ---- PlayFrom ----

TEST_F(PlayerTest, PlayFromByModeAndResumeState) {
    // Each case gives mode, pause-resume flag, track count, position and the one command expected.
    // Random mode (2) plays a single track up to the next one's start unless it is the last, where
    // "10" of 10 drops the "to". A held pause in normal mode resumes with a bare play. Repeat-one
    // (3) with a pause plays on to the next track. Mode 7 acts like normal mode.
    struct Case {
        int mode, resume, count;
        const char* position;
        const char* command;
    };
    const Case cases[] = {
        {2, 0, 10, "3", "play cdaudio from 3 to 4"},
        {2, 0, 10, "10", "play cdaudio from 10"},
        {0, -1, 10, "3", "play cdaudio"},
        {0, 0, 10, "3", "play cdaudio from 3"},
        {1, 0, 10, "03:01:25", "play cdaudio from 03:01:25"},
        {3, -1, 10, "03:01:25", "play cdaudio to 4"},
        {3, 0, 10, "03:01:25", "play cdaudio from 03:01:25 to 4"},
        {3, -1, 10, "10:00:00", "play cdaudio"},
        {7, 0, 10, "3", "play cdaudio from 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        intPlayMode = std::int16_t(c.mode);
        intResumePlay = std::int16_t(c.resume);
        intPlayRequested = 0;
        intTrackCount = std::int16_t(c.count);
        const std::size_t mark = Mark();
        // Called outside the harness: `PlayFrom` needs only the open device and the globals set
        // above.
        mdlGettenCD::PlayFrom(c.position);
        EXPECT_EQ(Since(mark), std::vector<std::string>{c.command});
        EXPECT_EQ(intResumePlay, 0);
        EXPECT_EQ(intPlayRequested, -1);
        // The current track is the number in the first two characters: "03:01:25" gives 3, and "3"
        // gives 3 because `substr` stops at the string's end.
        EXPECT_EQ(intCurrentTrack, std::stoi(std::string(c.position).substr(0, 2)));
    }
}

// ---- the loop's continuation ----

TEST_F(PlayerTest, AFinishedPlayContinuesByThePlayMode) {
    // One case per mode: the mode stored before start, the track chosen before play, every play
    // expected, and when to end.
    struct Case {
        int mode;
        int startTrack;
        std::vector<std::string> plays;  // every play sent, in order
        std::int64_t endMs = 36000;
    };
    // Three tracks of 10 s; the disc runs 30 s.
    const Case cases[] = {
        {0, 1, {"play cdaudio from 1"}},
        {1, 1, {"play cdaudio from 1", "play cdaudio from 1"}},
        {3, 2, {"play cdaudio from 2 to 3", "play cdaudio from 2 to 3", "play cdaudio from 2 to 3"}, 25000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Harness& hh = Fresh();
        // 750 sectors is 10 s at 75 a second, so the disc runs 30 s. Repeat-all starts it again
        // once within 36 s. Repeat-one from track 2, started at 300 ms, begins again at about 10.3
        // s and 20.3 s, which gives three plays by 25 s.
        drive->Insert(cd::SimulatedDisc::WithTrackLengths({750, 750, 750}));
        Write(kTitle, "PlayMode", std::to_string(c.mode));
        Program p;
        hh.Do([] { Main(); });
        // The index is zero-based, so track `startTrack` is chosen before play is clicked at 300.
        hh.At(200).Do([&] { intTrackIndex = std::int16_t(c.startTrack - 1); });
        hh.At(300).Click(p.cd.imgButton, 2);
        hh.At(c.endMs).Do([] { End(); });
        EXPECT_EQ(hh.Run(), Harness::Result::Ended) << hh.Problem();
        std::vector<std::string> plays;
        for (const Sent& s : sent)
            if (s.command.rfind("play ", 0) == 0) plays.push_back(s.command);
        EXPECT_EQ(plays, c.plays);

    }
}

TEST_F(PlayerTest, RandomModePlaysOneOtherTrackAfterAnother) {
    drive->Insert(cd::SimulatedDisc::WithTrackLengths({750, 750, 750}));
    Write(kTitle, "PlayMode", "2");
    Program p;
    Start();
    // Open: index 1 (track 2). After its end: 0.4 draws index 1 again, 0.9 gives index 2.
    At(0, [] {});
    // The random source is set before `Run`, so the draws made while opening come from this list
    // too.
    Draws({0.4, 0.1, 0.7, 0.4, 0.9});
    At(300, [&] { EXPECT_EQ(intTrackIndex, 1); });
    h.At(300).Click(p.cd.imgButton, 2);
    EXPECT_EQ(RunUntil(12500), Harness::Result::Ended) << h.Problem();
    std::vector<std::string> plays;
    for (const Sent& s : sent)
        if (s.command.rfind("play ", 0) == 0) plays.push_back(s.command);
    ASSERT_EQ(plays.size(), 2u);
    // The first random play runs track 2 up to track 3's start. Track 3 is the last, so the second
    // play has no "to".
    EXPECT_EQ(plays[0], "play cdaudio from 2 to 3");
    EXPECT_EQ(plays[1], "play cdaudio from 3");
}

// ---- transport buttons ----

TEST_F(PlayerTest, TrackButtonsMoveOneTrackPerClickAndPerPassWhileHeld) {
    // Button 0 is previous and button 4 next. A click moves one track, wrapping from track 1 to
    // track 5 and from track 5 to track 1. Holding previous for 1 s gives one seek per pass: 5, 4,
    // 3 and 2.
    struct Case {
        const char* name;
        int button;
        int startTrack;
        std::int64_t holdMs;
        std::vector<std::string> seeks;
    };
    const Case cases[] = {
        {"click next", 4, 1, 0, {"seek cdaudio to 02:00:00"}},
        {"click previous on track 1", 0, 1, 0, {"seek cdaudio to 05:00:00"}},
        {"click next on the last track", 4, 5, 0, {"seek cdaudio to 01:00:00"}},
        {"hold previous 1 s", 0, 1, 1000,
         {"seek cdaudio to 05:00:00", "seek cdaudio to 04:00:00", "seek cdaudio to 03:00:00",
          "seek cdaudio to 02:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness& hh = Fresh();
        Program p;
        hh.Do([] { Main(); });
        hh.At(400).Do([&] {
            // The device and the current index are put on the same track before the button is
            // pressed.
            Send("seek cdaudio to " + std::to_string(c.startTrack));
            intTrackIndex = std::int16_t(c.startTrack - 1);
        });
        std::size_t mark = 0;
        hh.At(500).Do([&] { mark = Mark(); });
        hh.At(500).MouseDown(p.cd.imgButton, c.button);
        // With `holdMs` 0, down and up at the same moment make a plain click.
        hh.At(500 + c.holdMs).MouseUp();
        hh.At(3000).Do([] { End(); });
        EXPECT_EQ(hh.Run(), Harness::Result::Ended) << hh.Problem();
        EXPECT_EQ(Since(mark, "seek "), c.seeks);
        // The player stops before it seeks, even when nothing was playing.
        EXPECT_EQ(Count("stop cdaudio", mark) >= 1, true);
        EXPECT_EQ(Since(mark, "play ").size(), 0u);  // the play button was not lit
        // The button's lit picture is cleared once it is released.
        EXPECT_TRUE(p.cd.imgButton[c.button].GetPicture().IsNull());
    }
}

// Next while playing stops, seeks to track 2's start and sends a bare play, so playback goes on
// from the new track and the play button stays lit.
TEST_F(PlayerTest, NextWhilePlayingPlaysOnFromTheNewTrack) {
    Program p;
    Start();
    h.At(300).Click(p.cd.imgButton, 2);
    std::size_t mark = 0;
    At(1000, [&] { mark = Mark(); });
    h.At(1000).Click(p.cd.imgButton, 4);
    At(1500, [&] { EXPECT_FALSE(p.cd.imgButton[2].GetPicture().IsNull()); });
    EXPECT_EQ(RunUntil(1600), Harness::Result::Ended) << h.Problem();
    const auto cmds = Since(mark);
    // Drops the status and capability queries of the polling loop, so only the actions remain.
    const std::vector<std::string> acts = [&] {
        std::vector<std::string> out;
        for (const auto& c : cmds)
            if (c.rfind("status", 0) != 0 && c.rfind("capability", 0) != 0) out.push_back(c);
        return out;
    }();
    ASSERT_GE(acts.size(), 3u);
    EXPECT_EQ(acts[0], "stop cdaudio");
    EXPECT_EQ(acts[1], "seek cdaudio to 02:00:00");
    EXPECT_EQ(acts[2], "play cdaudio");
    EXPECT_EQ(intCurrentTrack, 2);
}

// In random mode next draws a track. 0.1 × 5 truncates to index 0, the current track 1, so another
// draw is made; 0.5 × 5 gives index 2, track 3. Exactly one seek is sent, at the same time as the
// first stop, with no pause between.
TEST_F(PlayerTest, RandomHoldDrawsAnotherTrackWithoutPause) {
    Program p;
    Start();
    At(400, [] {
        intPlayMode = 2;
        Draws({0.1, 0.5});  // track 1 again (drawn anew), then track 3
    });
    h.At(500).MouseDown(p.cd.imgButton, 4);
    h.At(500).MouseUp();
    EXPECT_EQ(RunUntil(1000), Harness::Result::Ended) << h.Problem();
    std::int64_t stopAt = -1, seekAt = -1;
    std::vector<std::string> seeks;
    for (const Sent& s : sent) {
        if (s.at < 500) continue;
        if (s.command == "stop cdaudio" && stopAt < 0) stopAt = s.at;
        if (s.command.rfind("seek ", 0) == 0) seeks.push_back(s.command), seekAt = s.at;
    }
    EXPECT_EQ(seeks, std::vector<std::string>{"seek cdaudio to 03:00:00"});
    EXPECT_EQ(seekAt, stopAt);
    EXPECT_EQ(intTrackIndex, 2);
}

// With one track there is no other to draw, and the seek goes to track 1 exactly once.
TEST_F(PlayerTest, RandomOnADiscOfOneTrackTakesThatTrack) {
    drive->Insert(cd::SimulatedDisc::WithTrackLengths({750}));
    Program p;
    Start();
    At(400, [] { intPlayMode = 2; });
    h.At(500).Click(p.cd.imgButton, 4);
    EXPECT_EQ(RunUntil(1000), Harness::Result::Ended) << h.Problem();
    EXPECT_EQ(Count("seek cdaudio to 01:00:00"), 1);
}

// Button 1 rewinds and button 3 fast-forwards by one second. At a track's 00:00, rewind goes to
// the previous track at its whole-second length; track 2's 3:35 gives 02:03:35. Repeat-one stays
// in the same track at its own length, 03:08:53. Track 1 wraps to track 5 at 2:40. Reaching a
// track's length moves on to the next track, or back to the same track's start in repeat-one.
TEST_F(PlayerTest, RewindAndFastForwardBySecondsAcrossTrackEnds) {
    struct Case {
        const char* name;
        int mode;
        const char* at;  // where the device stands
        int index;       // the current entry
        int button;
        const char* seek;
    };
    const Case cases[] = {
        {"rewind at 00:00 of track 3", 0, "03:00:00", 2, 1, "seek cdaudio to 02:03:35"},
        {"rewind at 00:00 of track 3, repeat one", 3, "03:00:00", 2, 1, "seek cdaudio to 03:08:53"},
        {"rewind at 00:00 of track 1", 0, "01:00:00", 0, 1, "seek cdaudio to 05:02:40"},
        {"rewind within a track", 0, "02:01:00", 1, 1, "seek cdaudio to 02:00:59"},
        {"fast forward within a track", 0, "01:01:59", 0, 3, "seek cdaudio to 01:02:00"},
        {"fast forward past the last track", 0, "05:02:39", 4, 3, "seek cdaudio to 01:00:00"},
        {"fast forward over a 2:00 track", 0, "04:01:59", 3, 3, "seek cdaudio to 05:00:00"},
        {"fast forward over a 2:00 track, repeat one", 3, "04:01:59", 3, 3, "seek cdaudio to 04:00:00"},
        {"repeat all takes the track from the position", 1, "03:01:00", 0, 3, "seek cdaudio to 03:01:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness& hh = Fresh();
        Program p;
        hh.Do([] { Main(); });
        hh.At(400).Do([&] {
            intPlayMode = std::int16_t(c.mode);
            // Puts the device at `c.at`. The last case gives an index that disagrees with the
            // position, to show that repeat-all follows the position.
            Send(std::string("seek cdaudio to ") + c.at);
            intTrackIndex = std::int16_t(c.index);
        });
        std::size_t mark = 0;
        hh.At(500).Do([&] { mark = Mark(); });
        hh.At(500).Click(p.cd.imgButton, c.button);
        hh.At(2000).Do([] { End(); });
        EXPECT_EQ(hh.Run(), Harness::Result::Ended) << hh.Problem();
        EXPECT_EQ(Since(mark, "seek "), std::vector<std::string>{c.seek});
    }
}

// Two pause clicks send a single pause and leave the player paused. The next play is a bare
// resume. Stop seeks to track 1 and lights only the stop button.
TEST_F(PlayerTest, PlayPauseStop) {
    Program p;
    Start();
    h.At(300).Click(p.cd.imgButton, 2);
    At(400, [&] {
        EXPECT_FALSE(p.cd.imgButton[2].GetPicture().IsNull());
        EXPECT_EQ(intPlayRequested, -1);
    });
    std::size_t mark = 0;
    At(3000, [&] { mark = Mark(); });
    h.At(3000).Click(p.cd.imgButton, 6);
    h.At(3100).Click(p.cd.imgButton, 6);
    At(3200, [&] {
        EXPECT_EQ(Count("pause cdaudio", mark), 1);
        EXPECT_TRUE(p.cd.imgButton[2].GetPicture().IsNull());
        EXPECT_FALSE(p.cd.imgButton[6].GetPicture().IsNull());
        EXPECT_EQ(intResumePlay, -1);
        EXPECT_EQ(intPlayRequested, 0);
        mark = Mark();
    });
    h.At(4000).Click(p.cd.imgButton, 2);
    At(4100, [&] {
        EXPECT_EQ(Since(mark, "play "), std::vector<std::string>{"play cdaudio"});
        mark = Mark();
    });
    h.At(6000).Click(p.cd.imgButton, 5);
    At(6100, [&] {
        const auto acts = Since(mark, "s");
        // `"s"` keeps stop, seek, status and set commands; the seek to "01" must be among them.
        EXPECT_NE(std::find(acts.begin(), acts.end(), "seek cdaudio to 01"), acts.end());
        EXPECT_TRUE(p.cd.imgButton[2].GetPicture().IsNull());
        EXPECT_FALSE(p.cd.imgButton[5].GetPicture().IsNull());
        EXPECT_TRUE(p.cd.imgButton[6].GetPicture().IsNull());
        EXPECT_EQ(intTrackIndex, 0);
        EXPECT_EQ(intPlayRequested, 0);
    });
    EXPECT_EQ(RunUntil(9000), Harness::Result::Ended) << h.Problem();
    // Stopped: the dancers rest in frame 3.
    Picture rest = p.cd.picBG.GetPicture();
    for (int x : {mdlCharAnime::kLeftX, mdlCharAnime::kRightX}) {
        const int dancer = x == mdlCharAnime::kLeftX ? intDancerLeft : intDancerRight;
        BitBlt(rest, x, 0, 100, 120, p.cd.picCharMask[dancer].GetPicture(), 300, 0, RasterOp::SrcErase);
        BitBlt(rest, x, 0, 100, 120, p.cd.picChar[dancer].GetPicture(), 300, 0, RasterOp::SrcInvert);
    }
    EXPECT_TRUE(p.cd.picAnimeStage.Canvas() == rest);
}

// Twelve pictures are taken 200 ms apart while playing. At least 6 of the 11 consecutive pairs
// must differ.
TEST_F(PlayerTest, TheStageDancesWhileTheDiscPlays) {
    Program p;
    Start();
    h.At(300).Click(p.cd.imgButton, 2);
    std::vector<Picture> frames;
    for (int t = 1000; t < 3400; t += 200) At(t, [&] { frames.push_back(p.cd.picAnimeStage.Canvas()); });
    EXPECT_EQ(RunUntil(3500), Harness::Result::Ended) << h.Problem();
    std::size_t distinct = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) distinct += !(frames[i] == frames[i - 1]);
    EXPECT_GE(distinct, 6u);
}

// ---- play modes ----

TEST_F(PlayerTest, ModeButtonsToggleAndSwitchTheLights) {
    Program p;
    Start();
    // A mode counts as lit only when both its button and its display picture are set.
    auto lit = [&](int m) { return !p.cd.imgSetting[m].GetPicture().IsNull() && !p.cd.imgSettingDisp[m].GetPicture().IsNull(); };
    h.At(300).Click(p.cd.imgSetting, 1);
    // Clicking mode 1 turns it on and writes "1" at once.
    At(400, [&] {
        EXPECT_EQ(intPlayMode, 1);
        EXPECT_TRUE(lit(1));
        EXPECT_EQ(Read(kTitle, "PlayMode"), "1");
    });
    h.At(500).Click(p.cd.imgSetting, 1);
    At(600, [&] {
        EXPECT_EQ(intPlayMode, 0);
        EXPECT_FALSE(lit(1));
    });
    h.At(700).Click(p.cd.imgSetting, 1);
    h.At(800).Click(p.cd.imgButton, 2);
    std::size_t mark = 0;
    At(3000, [&] { mark = Mark(); });
    // Switching to repeat-one while track 1 plays sends one stop and restarts that track alone,
    // from 1 to 2.
    h.At(3000).Click(p.cd.imgSetting, 3);
    At(3100, [&] {
        EXPECT_EQ(intPlayMode, 3);
        EXPECT_TRUE(lit(3));
        EXPECT_FALSE(lit(1));
        const auto acts = Since(mark, "play ");
        EXPECT_EQ(acts, std::vector<std::string>{"play cdaudio from 1 to 2"});
        EXPECT_EQ(Count("stop cdaudio", mark), 1);
    });
    EXPECT_EQ(RunUntil(3200), Harness::Result::Ended) << h.Problem();
}

// ---- eject and close ----

TEST_F(PlayerTest, EjectOpensAndClosesTheTrayByTheDoor) {
    // Eject with a disc open closes the disc, opens the tray, blanks the stage and track displays
    // to their background pictures, and disables play. Eject with the tray open sends a door-close
    // with wait and opens the disc again, stopped at track 1. Eject on an empty closed drive opens
    // the tray. A press released outside the button does nothing.
    Program p;
    Start();
    h.At(500).Click(p.cd.imgEject);  // a disc open: closed and the tray opened
    At(800, [&] {
        EXPECT_EQ(drive->TrayOpens(), 1);
        EXPECT_EQ(intDiscOpen, 0);
        EXPECT_TRUE(p.cd.picAnimeStage.Canvas() == p.cd.picAnimeStage.GetPicture());
        EXPECT_TRUE(p.cd.picTrack.Canvas() == p.cd.picTrack.GetPicture());
        EXPECT_FALSE(p.cd.imgButton[2].Enabled());
    });
    std::size_t mark = 0;
    At(1000, [&] { mark = Mark(); });
    h.At(1000).Click(p.cd.imgEject);  // the tray open: closed again
    At(1500, [&] {
        EXPECT_EQ(Count("set cdaudio door closed wait", mark), 1);
        EXPECT_EQ(drive->TrayCloses(), 1);
        EXPECT_EQ(intDiscOpen, -1);  // opened again, at the first track, stopped
        EXPECT_EQ(intPlayRequested, 0);
        EXPECT_EQ(Count("seek cdaudio to 1", mark), 1);
        drive->Remove();
    });
    h.At(2000).Click(p.cd.imgEject);  // an empty closed drive opens
    At(2200, [&] { EXPECT_EQ(drive->TrayOpens(), 2); });
    h.At(2300).MouseDown(p.cd.imgEject);
    h.At(2300).MouseUp(kLeftButton, 40, 5, false);  // released outside: nothing
    EXPECT_EQ(RunUntil(2500), Harness::Result::Ended) << h.Problem();
    EXPECT_EQ(drive->TrayOpens(), 2);
    EXPECT_EQ(drive->TrayCloses(), 1);
    EXPECT_TRUE(p.cd.imgEject.GetPicture().IsNull());
}

// When the device reports it cannot eject, no door-open is sent and the disc stays open.
TEST_F(PlayerTest, EjectWaitsUntilTheDeviceCanEject) {
    drive->SetCanEject(false);
    Program p;
    Start();
    h.At(500).Click(p.cd.imgEject);
    EXPECT_EQ(RunUntil(800), Harness::Result::Ended) << h.Problem();
    EXPECT_EQ(intCanEject, 0);
    EXPECT_EQ(Count("set cdaudio door open"), 0);
    EXPECT_EQ(intDiscOpen, -1);
}

// While the tray is open by hand, the disc counts as closed and the time and stage show their
// background pictures. Once it closes, the disc opens again at track 1 without playing, even
// though it was playing before.
TEST_F(PlayerTest, TheTrayOpenedByHandWhilePlayingBlanksTheDisplays) {
    Program p;
    Start();
    h.At(300).Click(p.cd.imgButton, 2);
    At(2000, [&] { drive->SetTrayOpenByHand(true); });
    At(5000, [&] {
        EXPECT_EQ(intDiscOpen, 0);
        EXPECT_TRUE(p.cd.picTime.Canvas() == p.cd.picTime.GetPicture());
        EXPECT_TRUE(p.cd.picAnimeStage.Canvas() == p.cd.picAnimeStage.GetPicture());
        drive->SetTrayOpenByHand(false);
    });
    std::size_t mark = 0;
    At(5000, [&] { mark = Mark(); });
    EXPECT_EQ(RunUntil(5500), Harness::Result::Ended) << h.Problem();
    EXPECT_EQ(intDiscOpen, -1);
    EXPECT_EQ(Count("seek cdaudio to 1", mark), 1);
    EXPECT_EQ(Since(mark, "play ").size(), 0u);
}

// The window may sit partly off screen and is stored as placed, with Left -50. The close button
// lights on press and clears when released outside, and the program keeps running. The click at
// 700 ends it with no `End` step, saving mode 2 and the place and stopping the device among the
// last six commands.
TEST_F(PlayerTest, CloseReleasedOutsideKeepsRunningInsideEndsAndSaves) {
    Program p;
    Start();
    At(200, [&] { p.cd.Move(-50, 120, 232, 304); });
    h.At(300).Click(p.cd.imgSetting, 2);
    h.At(400).MouseDown(p.cd.imgExit);
    At(400, [&] { EXPECT_FALSE(p.cd.imgExit.GetPicture().IsNull()); });
    h.At(400).MouseUp(kLeftButton, 30, 5, false);
    At(600, [&] { EXPECT_TRUE(p.cd.imgExit.GetPicture().IsNull()); });
    h.At(700).Click(p.cd.imgExit);
    EXPECT_EQ(h.Run(), Harness::Result::Ended) << h.Problem();
    EXPECT_GE(h.Clock().MonotonicMs(), 700);
    EXPECT_EQ(Read(kTitle, "PlayMode"), "2");
    EXPECT_EQ(Read("Setting", "Left"), "-50");
    EXPECT_EQ(Read("Setting", "Top"), "120");
    EXPECT_EQ(Count("stop cdaudio", sent.size() - 6) >= 1, true);
}

// ---- start and settings ----

TEST_F(PlayerTest, ThePlayModeReadAtStart) {
    struct Case {
        const char* stored;
        int mode;
        int litButton;  // 0: none lit
    };
    // Each case gives the stored text, the mode read and the lit button. A stored 7 is kept but
    // lights nothing, since only modes 1 to 3 have buttons. "abc" and 70000, which is past the
    // 16-bit mode's range, both read as 0.
    const Case cases[] = {{"2", 2, 2}, {"7", 7, 0}, {"abc", 0, 0}, {"70000", 0, 0}, {"3", 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Harness& hh = Fresh();
        Write(kTitle, "PlayMode", c.stored);
        Write("Setting", "Left", "40");
        Write("Setting", "Top", "30");
        Draws({0.5});
        Program p;
        hh.Do([] { Main(); });
        hh.At(300).Do([] { End(); });
        EXPECT_EQ(hh.Run(), Harness::Result::Ended) << hh.Problem();
        EXPECT_EQ(intPlayMode, c.mode);
        for (int m = 1; m <= 3; ++m) {
            EXPECT_EQ(!p.cd.imgSetting[m].GetPicture().IsNull(), m == c.litButton) << m;
            EXPECT_EQ(!p.cd.imgSettingDisp[m].GetPicture().IsNull(), m == c.litButton) << m;
        }
        EXPECT_EQ(intTrackIndex, c.mode == 2 ? 2 : 0);  // random mode: Int(0.5 x 5)
        // The window is placed from the stored Left and Top at a fixed 232 × 304, and its shaped
        // region leaves out the corner (0, 0) but holds the centre (116, 150).
        const auto s = Harness::State(p.cd);
        EXPECT_EQ((std::array{s.left, s.top, s.width, s.height}), (std::array{40, 30, 232, 304}));
        EXPECT_FALSE(s.inTaskbar);
        EXPECT_EQ(s.caption, "ヴィノレオ");
        ASSERT_TRUE(s.region.has_value());
        EXPECT_FALSE(s.region->Contains(0, 0));
        EXPECT_TRUE(s.region->Contains(116, 150));
        // Cleared inside the loop so the next case's `Draws` starts a new queue.
        SetRandomSource(nullptr);
    }
}

// With no disc, a minute of passes must not create the settings file.
TEST_F(PlayerTest, AnIdleMinuteWithoutDiscWritesNothing) {
    drive->Remove();
    Program p;
    Start();
    At(300, [&] {
        EXPECT_FALSE(p.cd.imgButton[2].Enabled());
        EXPECT_TRUE(p.cd.picTrack.Canvas() == p.cd.picTrack.GetPicture());
    });
    EXPECT_EQ(RunUntil(60000), Harness::Result::Ended) << h.Problem();
    EXPECT_FALSE(fs::exists(Ini()));
    // About one pass per 100 ms.
    const int passes = Count("capability cdaudio can eject");
    EXPECT_GE(passes, 500);
    EXPECT_LE(passes, 620);
}

// The disc goes in at 1000 and must be open by 1150, within one pass plus the open itself.
TEST_F(PlayerTest, AnInsertedDiscIsOpenedWithinOnePass) {
    drive->Remove();
    Program p;
    Start();
    At(1000, [&] { drive->Insert(cd::SimulatedDisc::WithTrackLengths(kTracks)); });
    At(1150, [&] { EXPECT_EQ(intDiscOpen, -1); });
    EXPECT_EQ(RunUntil(1200), Harness::Result::Ended) << h.Problem();
}

// When another instance is found, `Main` returns false before loading the form. The harness
// finishes without any `End`, and no message box is shown.
TEST_F(PlayerTest, ASecondStartEndsSilently) {
    App::SetPrevInstance(true);
    Program p;
    h.Do([] { EXPECT_FALSE(Main()); });
    EXPECT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(p.cd.IsLoaded());
    EXPECT_TRUE(h.MessageBoxes().empty());
}

// ---- pictures ----

TEST_F(PlayerTest, TrackAndTimeDigits) {
    // Twelve tracks give the display a two-digit track number, 12. Track 3 is long enough to reach
    // minute 07.
    drive->Insert(cd::SimulatedDisc::WithTrackLengths({750, 750, 40000, 750, 750, 750, 750, 750, 750, 750, 750, 4500}));
    Program p;
    Start();
    // Track digits come from 24-pixel-wide strips at x 4 and 28, below a 10-row band that keeps
    // the background. Time digits are 16 wide at x 0, 18, 44 and 62, with the colon at x 34; the
    // bottom 8 rows keep the background.
    auto check = [&](const char* seek, int t1, int t2, int m1, int m2, int s1, int s2, bool litColon) {
        SCOPED_TRACE(seek);
        Send(std::string("seek cdaudio to ") + seek);
        mdlCharAnime::DrawPlayerDisplay();
        const Picture& track = p.cd.picTrack.Canvas();
        EXPECT_TRUE(SameRect(track, 4, 10, p.cd.picNumber_Big[0].GetPicture(), 24 * t1, 0, 24, 33));
        EXPECT_TRUE(SameRect(track, 28, 10, p.cd.picNumber_Big[1].GetPicture(), 24 * t2, 0, 24, 33));
        EXPECT_TRUE(SameRect(track, 0, 0, p.cd.picTrack.GetPicture(), 0, 0, 56, 10));
        const Picture& time = p.cd.picTime.Canvas();
        EXPECT_TRUE(SameRect(time, 0, 0, p.cd.picNumber_Min[0].GetPicture(), 16 * m1, 0, 16, 32));
        EXPECT_TRUE(SameRect(time, 18, 0, p.cd.picNumber_Min[1].GetPicture(), 16 * m2, 0, 16, 32));
        EXPECT_TRUE(SameRect(time, 44, 0, p.cd.picNumber_Min[2].GetPicture(), 16 * s1, 0, 16, 32));
        EXPECT_TRUE(SameRect(time, 62, 0, p.cd.picNumber_Min[3].GetPicture(), 16 * s2, 0, 16, 32));
        const Picture& colon = litColon ? p.cd.picKoron.GetPicture() : p.cd.picKoronMask.GetPicture();
        EXPECT_TRUE(SameRect(time, 34, 0, colon, 0, 0, 9, 24));
        EXPECT_TRUE(SameRect(time, 0, 32, p.cd.picTime.GetPicture(), 0, 32, 80, 8));
    };
    At(500, [&] {
        // Second 42 is even and the colon is lit. Seconds 43 and 05 are odd and show the colon's
        // mask.
        check("03:07:42:10", 0, 3, 0, 7, 4, 2, true);
        check("03:07:43", 0, 3, 0, 7, 4, 3, false);
        check("12:00:05", 1, 2, 0, 0, 0, 5, false);
    });
    EXPECT_EQ(RunUntil(550), Harness::Result::Ended) << h.Problem();
    // The two colon pictures must differ, otherwise the lit and unlit checks would prove nothing.
    EXPECT_NE(p.cd.picKoron.GetPicture(), p.cd.picKoronMask.GetPicture());
}

TEST_F(PlayerTest, ATrackOfAHundredMinutesPlaysOnAndShowsWhatFits) {
    // An image's track 1 of 100:10, then a short track.
    drive->Insert(cd::SimulatedDisc::WithTrackLengths({(100 * 60 + 10) * 75, 750}));
    Program p;
    Start();
    // TMSF minute 99, second 58 of track 1. By 4000 ms, about 3.7 s later, the track time is
    // 100:01.
    At(300, [] { Send("play cdaudio from 01:99:58"); });
    std::size_t mark = 0;
    At(300, [&] { mark = Mark(); });
    At(4000, [&] {
        EXPECT_EQ(intDiscOpen, -1);
        // 100:01 shows as 00:01 with the odd second's colon.
        const Picture& time = p.cd.picTime.Canvas();
        // Minute 100 shows only its last two digits, 00, and second 01 shows digits 0 and 1.
        EXPECT_TRUE(SameRect(time, 0, 0, p.cd.picNumber_Min[0].GetPicture(), 0, 0, 16, 32));
        EXPECT_TRUE(SameRect(time, 18, 0, p.cd.picNumber_Min[1].GetPicture(), 0, 0, 16, 32));
        EXPECT_TRUE(SameRect(time, 44, 0, p.cd.picNumber_Min[2].GetPicture(), 0, 0, 16, 32));
        EXPECT_TRUE(SameRect(time, 62, 0, p.cd.picNumber_Min[3].GetPicture(), 16, 0, 16, 32));
        EXPECT_TRUE(SameRect(time, 34, 0, p.cd.picKoronMask.GetPicture(), 0, 0, 9, 24));
    });
    EXPECT_EQ(RunUntil(4100), Harness::Result::Ended) << h.Problem();
    // Passing minute 99 must not be taken for a lost disc: the device is neither closed nor opened
    // again.
    EXPECT_EQ(Count("close cdaudio", mark), 0);
    EXPECT_EQ(Count("open cdaudio", mark), 0);
    // The track table reads the three-digit minutes too.
    ASSERT_EQ(TrackTable.size(), 2u);
    // The end is 00:02:00 plus 100:10:00, read with its three-digit minutes.
    EXPECT_EQ(TrackTable[0].end, "100:12:00");
    EXPECT_EQ(TrackTable[0].lengthMinutes, 100);
    EXPECT_EQ(TrackTable[0].lengthSeconds, 10);
    EXPECT_EQ(TrackTable[1].lengthMinutes, 0);
    EXPECT_EQ(TrackTable[1].lengthSeconds, 10);
}

// A cdaudio device that answers every status with one text.
class ScriptedCdAudio final : public MciDriver {
public:
    std::string_view Type() const override { return "cdaudio"; }
    // Because `Open` fails, each status the display sends goes to `ExecuteUnopened`.
    std::unique_ptr<MciDevice> Open(const MciOpenRequest&, std::uint32_t& error) override {
        error = kMciDeviceNotReady;
        return nullptr;
    }
    std::optional<std::uint32_t> ExecuteUnopened(const MciCommand& cmd, std::string& reply) override {
        if (cmd.verb != "status") return std::nullopt;
        reply = answer;
        return kMciOk;
    }
    std::string answer;
};

TEST_F(PlayerTest, AnOddPositionReplyLeavesTheDisplayAsItWas) {
    Program p;
    Start();
    At(500, [&] {
        MciCloseAll();
        auto scripted = std::make_shared<ScriptedCdAudio>();
        RegisterMciDriver(scripted);
        // The destructor puts the real cdaudio driver back and closes devices when the step ends,
        // so later passes and tests are unaffected.
        struct Restore {
            ~Restore() {
                RegisterMciDriver(MakeCdAudioDriver());
                MciCloseAll();
            }
        } restore;
        scripted->answer = "03:07:42:10";
        mdlCharAnime::DrawPlayerDisplay();
        const Picture track = p.cd.picTrack.Canvas(), time = p.cd.picTime.Canvas();
        // "03:07:42:10" draws second digit 2, at offset 32 = 16 × 2 in the strip.
        EXPECT_TRUE(SameRect(time, 62, 0, p.cd.picNumber_Min[3].GetPicture(), 32, 0, 16, 32));
        // Empty, non-numeric, too few or too many fields, empty fields, a minus sign and
        // five-digit fields must all leave both displays as they were, without throwing.
        for (const char* odd : {"", "garbage", "01:02", "1:2:3:4:5", "0x:00:00:00", "12345:00:00:00",
                                "01::00:00", ":01:00:00", "01:00:00:", "-1:00:00:00"}) {
            SCOPED_TRACE(odd);
            scripted->answer = odd;
            EXPECT_NO_THROW(mdlCharAnime::DrawPlayerDisplay());
            EXPECT_TRUE(p.cd.picTrack.Canvas() == track);
            EXPECT_TRUE(p.cd.picTime.Canvas() == time);
        }
        // Digits past two places: the last two of each number.
        scripted->answer = "123:456:07:00";
        EXPECT_NO_THROW(mdlCharAnime::DrawPlayerDisplay());
        EXPECT_TRUE(SameRect(p.cd.picTrack.Canvas(), 4, 10, p.cd.picNumber_Big[0].GetPicture(), 24 * 2, 0, 24, 33));
        EXPECT_TRUE(SameRect(p.cd.picTrack.Canvas(), 28, 10, p.cd.picNumber_Big[1].GetPicture(), 24 * 3, 0, 24, 33));
        EXPECT_TRUE(SameRect(p.cd.picTime.Canvas(), 0, 0, p.cd.picNumber_Min[0].GetPicture(), 16 * 5, 0, 16, 32));
        EXPECT_TRUE(SameRect(p.cd.picTime.Canvas(), 18, 0, p.cd.picNumber_Min[1].GetPicture(), 16 * 6, 0, 16, 32));
    });
    EXPECT_EQ(RunUntil(600), Harness::Result::Ended) << h.Problem();
}

// With an empty drive list nothing is ever opened. Every transport button stays disabled. Two
// clicks on mode 2 leave mode 0, and eject does nothing.
TEST_F(PlayerTest, APlayerWithoutAnyDriveWaitsQuietly) {
    cd::SetCdDrives(std::vector<cd::DrivePtr>{});
    Program p;
    Start();
    h.At(400).Click(p.cd.imgSetting, 2);
    h.At(500).Click(p.cd.imgEject);
    h.At(600).Click(p.cd.imgSetting, 2);
    EXPECT_EQ(RunUntil(3000), Harness::Result::Ended) << h.Problem();
    EXPECT_TRUE(strCdDrives.empty());
    EXPECT_TRUE(strCurrentDrive.empty());
    EXPECT_EQ(intDiscOpen, 0);
    EXPECT_EQ(Count("open cdaudio"), 0);
    EXPECT_EQ(Since(0, "play ").size(), 0u);
    for (int i = 0; i <= 6; ++i) EXPECT_FALSE(p.cd.imgButton[i].Enabled()) << i;
    EXPECT_TRUE(p.cd.picTrack.Canvas() == p.cd.picTrack.GetPicture());
    EXPECT_EQ(intPlayMode, 0);
}

TEST_F(PlayerTest, ADataTrackOneIsNotHeardAndThePlayStartsAtTrackTwo) {
    auto disc = cd::SimulatedDisc::WithTrackLengths(kTracks);
    // Track 1 becomes a data track, while its length still counts in the table.
    disc.toc.tracks[0].audio = false;
    drive->Insert(disc);
    std::int32_t lowest = -1;
    // Each 4-byte frame of sound carries the sector it came from. The lowest sector heard is kept,
    // starting from -1 for none.
    sink.SetStreamTap([&](SoundId, std::span<const std::uint8_t> data) {
        for (std::size_t i = 0; i + 4 <= data.size(); i += 4) {
            const std::int32_t s = cd::SimulatedDrive::SectorOfFrame(data.data() + i);
            if (lowest < 0 || s < lowest) lowest = s;
        }
    });
    Program p;
    Start();
    h.At(300).Click(p.cd.imgButton, 2);
    At(3000, [&] {
        EXPECT_EQ(intTrackIndex, 1);  // normal mode follows the disc
        EXPECT_TRUE(SameRect(p.cd.picTrack.Canvas(), 28, 10, p.cd.picNumber_Big[1].GetPicture(), 24 * 2, 0, 24, 33));
    });
    EXPECT_EQ(RunUntil(3100), Harness::Result::Ended) << h.Problem();
    ASSERT_EQ(TrackTable.size(), 5u);  // the table keeps the data track
    // The player still asks for a play from track 1; the skipping happens in the drive.
    EXPECT_EQ(Count("play cdaudio from 1"), 1);
    // Sectors count from track 1's first, so track 2 starts at sector 16015.
    EXPECT_EQ(lowest, kTracks[0]);  // the first sector heard is track 2's first
}

// For next, previous, rewind and fast-forward: the disc is pulled out during the hold. After
// release the hold flag is 0, the button is unlit and disabled, and a disc inserted again reopens
// and enables it.
TEST_F(PlayerTest, ADiscTakenOutDuringAHoldLoop) {
    for (int button : {4, 0, 1, 3}) {
        SCOPED_TRACE(button);
        Harness& hh = Fresh();
        drive->Insert(cd::SimulatedDisc::WithTrackLengths(kTracks));
        Program p;
        hh.Do([] { Main(); });
        hh.At(300).Click(p.cd.imgButton, 2);
        hh.At(1000).MouseDown(p.cd.imgButton, button);
        hh.At(1500).Do([&] { drive->Remove(); });
        hh.At(2500).MouseUp();
        hh.At(3500).Do([&] {
            EXPECT_EQ(intDiscOpen, 0);
            EXPECT_EQ(p.cd.intButtonHeld, 0);
            EXPECT_TRUE(p.cd.imgButton[button].GetPicture().IsNull());
            EXPECT_FALSE(p.cd.imgButton[button].Enabled());
            drive->Insert(cd::SimulatedDisc::WithTrackLengths(kTracks));
        });
        hh.At(4500).Do([] { End(); });
        EXPECT_EQ(hh.Run(), Harness::Result::Ended) << hh.Problem();
        EXPECT_EQ(intDiscOpen, -1);
        EXPECT_TRUE(p.cd.imgButton[button].Enabled());
    }
}

TEST_F(PlayerTest, APlayModeThatCannotBeWrittenIsTriedOncePerChange) {
    drive->Remove();
    Program p;
    Start();
    // The program's folder cannot be written when the mode changes.
    At(200, [&] { fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove); });
    h.At(300).Click(p.cd.imgSetting, 1);
    At(2000, [&] { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); });
    // Passes without a disc close it again and again: the failed write is not tried again.
    At(4000, [&] { EXPECT_FALSE(fs::exists(Ini())); });
    // The next change is written.
    h.At(4100).Click(p.cd.imgSetting, 3);
    // The next change, to mode 3, is written.
    At(4500, [&] { EXPECT_EQ(Read(kTitle, "PlayMode"), "3"); });
    EXPECT_EQ(RunUntil(4600), Harness::Result::Ended) << h.Problem();
    // All owner permissions are given back so the folder can be removed after the test.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(intPlayMode, 3);
}

// On a flat green 210 × 120 stage, dancer 0 at x 13 and dancer 3 at x 102 are drawn in frame 5,
// offset 500 in their strips. Each pixel must show the right dancer where its mask is black, else
// the left dancer where its mask is black, else the stage. The right dancer is drawn last and
// covers the left where they overlap.
TEST_F(PlayerTest, ADanceFrameOnAColouredStage) {
    Program p;
    Start();
    At(300, [&] {
        const Color stage{20, 180, 60};
        p.cd.picBG.SetPicture(Picture(210, 120, stage));
        intDancerLeft = 0;
        intDancerRight = 3;
        const int frame = 5;
        mdlCharAnime::BeginDanceFrame();
        mdlCharAnime::DrawDancer(13, 0, 100, 120, intDancerLeft, frame);
        mdlCharAnime::DrawDancer(102, 0, 100, 120, intDancerRight, frame);
        mdlCharAnime::EndDanceFrame();
        const Picture& shown = p.cd.picAnimeStage.Canvas();
        const Picture &lm = p.cd.picCharMask[0].GetPicture(), &lc = p.cd.picChar[0].GetPicture();
        const Picture &rm = p.cd.picCharMask[3].GetPicture(), &rc = p.cd.picChar[3].GetPicture();
        int left = 0, right = 0, bare = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 210; ++x) {
                // Black in the mask marks the dancer's body inside its 100-pixel-wide cell.
                const auto inside = [&](const Picture& mask, int ox) {
                    return x >= ox && x < ox + 100 && mask.GetPixel(frame * 100 + x - ox, y) == Color{0, 0, 0};
                };
                Color want = stage;
                if (inside(rm, 102)) want = *rc.GetPixel(frame * 100 + x - 102, y), ++right;
                else if (inside(lm, 13)) want = *lc.GetPixel(frame * 100 + x - 13, y), ++left;
                else ++bare;
                // `ASSERT_EQ` leaves the step at the first wrong pixel, rather than reporting all
                // 25200.
                ASSERT_EQ(shown.GetPixel(x, y), want) << x << "," << y;
            }
        }
        // Both dancers and the bare stage must cover enough pixels for the comparison to mean
        // something.
        EXPECT_GT(left, 1000);
        EXPECT_GT(right, 1000);
        EXPECT_GT(bare, 10000);
    });
    EXPECT_EQ(RunUntil(350), Harness::Result::Ended) << h.Problem();
}

}  // namespace
