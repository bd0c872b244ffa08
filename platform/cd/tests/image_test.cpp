// Disc images as users have them: cue sheets of every common form with their bin files, a
// mixed-mode image with a data track, and files that are no image at all (FIFOs, devices,
// oversized or crafted sheets), which must make a drive without a disc at once.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <random>
#include <regex>
#include <thread>

#include "platform/cd/cd.h"
#include "platform/cd/cue_sheet.h"
#include "platform/cd/tools/disc_maker.h"
#include "platform/store/settings.h"

namespace platform::cd {
namespace {

namespace fs = std::filesystem;
namespace dm = disc_maker;
using Bytes = std::vector<std::uint8_t>;

// Three audio tracks of tones, as the bytes a ripper writes.
const std::array<int, 3> kSectors = {150, 100, 120};
const Bytes& TrackSound(int i) {
    // Built once on first use and kept for the whole run, so every test compares against the same
    // bytes.
    static const std::array<Bytes, 3> sounds = {
        dm::TrackBytes({kSectors[0], dm::Tone(440)}), dm::TrackBytes({kSectors[1], dm::Tone(660)}),
        dm::TrackBytes({kSectors[2], dm::Tone(880)})};
    return sounds[std::size_t(i)];
}
Bytes AllTracks() {
    Bytes all;
    // Gives 150 + 100 + 120 = 370 sectors, the tracks back to back.
    for (int i = 0; i < 3; ++i) all.insert(all.end(), TrackSound(i).begin(), TrackSound(i).end());
    return all;
}
// A data track's sectors: bytes that would sound as full-scale noise.
Bytes DataSectors(int sectors) {
    Bytes b(std::size_t(sectors) * kBytesPerSector);
    // A fixed seed makes every call give the same bytes for the same count, and those bytes differ
    // from the tones.
    std::mt19937 random(7);
    for (auto& x : b) x = std::uint8_t(random());
    return b;
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cd-image-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run under the same pid and name are removed first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        SetCdDrives(std::nullopt);
        SetSettingsFolder({});
        SetDemoDiscPath({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path Write(const fs::path& name, const std::string& text) {
        // Parent folders are made first, so names may hold subfolders, as the cue sheet cases
        // need.
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    fs::path Write(const fs::path& name, const Bytes& bytes) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return dir / name;
    }
    fs::path dir;
};

// The three tracks in one bin file, with a sheet line per track.
std::string OneBinSheet(const std::string& fileLine, const std::string& eol = "\n") {
    std::string cue = "REM GENRE Test" + eol + "PERFORMER \"Someone\"" + eol + fileLine + eol;
    int start = 0;
    for (int i = 0; i < 3; ++i) {
        cue += "  TRACK 0" + std::to_string(i + 1) + " AUDIO" + eol + "    TITLE \"Tone\"" + eol +
               "    INDEX 01 " + dm::Msf(start) + eol;
        start += kSectors[std::size_t(i)];
    }
    return cue;
}

// Reads a disc's sectors [from, to) as audio.
Bytes ReadAll(CdDrive& drive, std::int32_t from, std::int32_t to) {
    Bytes out(std::size_t(to - from) * kBytesPerSector);
    // An empty result on failure makes any comparison with real data fail.
    if (drive.ReadAudio(from, to - from, out) != ReadResult::Ok) return {};
    return out;
}

Bytes Slice(const Bytes& b, std::int64_t fromSector, std::int64_t toSector) {
    // The bounds are in sectors, scaled to bytes.
    return Bytes(b.begin() + fromSector * kBytesPerSector, b.begin() + toSector * kBytesPerSector);
}

TEST_F(ImageTest, TheSheetsFileLinesNameTheDataInEveryFormUsersHave) {
    const Bytes all = AllTracks();
    // A bin named like the sheet that is not the sheet's: it must not be read.
    const Bytes decoy = DataSectors(370);
    struct Case {
        const char* what;
        fs::path cue;
    };
    std::vector<Case> cases;
    Write("named/music.bin", all);
    Write("named/disc.bin", decoy);
    cases.push_back({"a bin named otherwise", Write("named/disc.cue", OneBinSheet("FILE \"music.bin\" BINARY"))});
    {
        std::string cue;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "0" + std::to_string(i + 1) + " Tone.bin";
            Write("split/" + name, TrackSound(i));
            // Each file's INDEX 01 is 00:00:00 within that file, so the track starts on the disc
            // must add up to 0, 150 and 250.
            cue += "FILE \"" + name + "\" BINARY\n  TRACK 0" + std::to_string(i + 1) + " AUDIO\n    INDEX 01 00:00:00\n";
        }
        cases.push_back({"one bin per track", Write("split/album.cue", cue)});
    }
    Write("bom/tones.bin", all);
    cases.push_back({"a byte order mark and CR LF",
                     Write("bom/tones.cue", "\xEF\xBB\xBF" + OneBinSheet("FILE \"tones.bin\" BINARY", "\r\n"))});
    Write("rel/data/sub folder/my music.bin", all);
    cases.push_back({"a relative name in a subfolder, with spaces",
                     Write("rel/my disc.cue", OneBinSheet("FILE \"data/sub folder/my music.bin\" BINARY"))});
    cases.push_back({"written on Windows", Write("rel/windows.cue", OneBinSheet("FILE \"data\\sub folder\\my music.bin\" BINARY"))});
    // This sheet sits in rel/data, so the unquoted name, spaces and all, is taken from that
    // folder.
    cases.push_back({"a name without quotes", Write("rel/data/bare.cue", OneBinSheet("FILE sub folder/my music.bin BINARY"))});
    Write("abs/x.bin", all);
    // The sheet lies in another folder, so only the absolute path can find the bin.
    cases.push_back({"an absolute name", Write("elsewhere/abs.cue", OneBinSheet("FILE \"" + (dir / "abs/x.bin").string() + "\" BINARY"))});
    cases.push_back({"the sheet's own name", Write("abs/x.cue", OneBinSheet("FILE \"x.bin\" BINARY"))});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto drive = OpenImageDrive(c.cue);
        ASSERT_EQ(drive->Status(), DriveStatus::Ready);
        const auto toc = drive->ReadToc();
        ASSERT_TRUE(toc);
        ASSERT_EQ(toc->tracks.size(), 3u);
        EXPECT_EQ(toc->tracks[0].start, 0);
        EXPECT_EQ(toc->tracks[1].start, 150);
        EXPECT_EQ(toc->tracks[2].start, 250);
        EXPECT_EQ(toc->leadout, 370);
        for (const TocTrack& t : toc->tracks) EXPECT_TRUE(t.audio);
        // Every sector is the tracks' sound, across the files' seams.
        EXPECT_EQ(ReadAll(*drive, 0, 370), all);
        // Sectors 145 to 255 cross the track seams at 150 and 250, which in the split case are
        // also file seams.
        EXPECT_EQ(ReadAll(*drive, 145, 255), Slice(all, 145, 255));
    }
}

// What cd-info (libcdio-utils) prints as an image's tracks: lsn and type, the lead-out last.
std::vector<std::pair<std::int32_t, std::string>> CdInfoTracks(const fs::path& cue) {
    const std::string command = "cd-info --no-cddb --no-vcd --no-ioctl --no-header --no-device-info "
                                "--no-disc-mode --cue-file '" + cue.string() + "' 2>/dev/null";
    std::vector<std::pair<std::int32_t, std::string>> out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 512> line;
    // Unlike the other copy, only the lsn and the type are captured.
    const std::regex row(R"(^\s*\d+: \d\d:\d\d:\d\d\s+(\d+) (audio|data|leadout)\b.*)");
    while (std::fgets(line.data(), int(line.size()), p)) {
        std::string text(line.data());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        std::smatch m;
        if (std::regex_match(text, m, row)) out.emplace_back(std::stoi(m[1]), m[2]);
    }
    ::pclose(p);
    return out;
}

TEST_F(ImageTest, PregapsAndAMixedModeImageLieWhereCdInfoPutsThem) {
    const Bytes all = AllTracks();
    // Track 2 with 30 sectors of INDEX 00 before its start, in the bin.
    Write("gap/gap.bin", all);
    const fs::path gap = Write("gap/gap.cue",
                               "FILE \"gap.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                               "  TRACK 02 AUDIO\n    INDEX 00 " + dm::Msf(120) + "\n    INDEX 01 " + dm::Msf(150) +
                               "\n  TRACK 03 AUDIO\n    INDEX 01 " + dm::Msf(250) + "\n");
    // A data track 1 in raw sectors, then the audio tracks.
    Bytes mixed = DataSectors(300);
    mixed.insert(mixed.end(), all.begin(), all.end());
    Write("mixed/mixed.bin", mixed);
    const fs::path mixedCue = Write("mixed/mixed.cue",
                                    "FILE \"mixed.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                                    "  TRACK 02 AUDIO\n    INDEX 00 " + dm::Msf(300) + "\n    INDEX 01 " + dm::Msf(302) +
                                    "\n  TRACK 03 AUDIO\n    INDEX 01 " + dm::Msf(450) +
                                    "\n  TRACK 04 AUDIO\n    INDEX 01 " + dm::Msf(550) + "\n");
    for (const fs::path& cue : {gap, mixedCue}) {
        SCOPED_TRACE(cue);
        const auto listed = CdInfoTracks(cue);
        ASSERT_FALSE(listed.empty()) << "cd-info (libcdio-utils) must be installed";
        const auto toc = OpenImageDrive(cue)->ReadToc();
        ASSERT_TRUE(toc);
        // cd-info lists one more row than there are tracks: the lead-out.
        ASSERT_EQ(toc->tracks.size() + 1, listed.size());
        for (std::size_t i = 0; i < toc->tracks.size(); ++i) {
            EXPECT_EQ(toc->tracks[i].start, listed[i].first) << i;
            EXPECT_EQ(toc->tracks[i].audio, listed[i].second == "audio") << i;
        }
        EXPECT_EQ(toc->leadout, listed.back().first);
    }
    // The data track reads as no audio at all; the audio tracks read their own sound.
    auto drive = OpenImageDrive(mixedCue);
    ASSERT_EQ(drive->Status(), DriveStatus::Ready);
    EXPECT_FALSE(drive->ReadToc()->tracks[0].audio);
    Bytes one(kBytesPerSector);
    // Sector 10 lies in the data track, which is refused as audio.
    EXPECT_EQ(drive->ReadAudio(10, 1, one), ReadResult::ReadError);
    EXPECT_EQ(ReadAll(*drive, 302, 310), Slice(all, 2, 10));
}

TEST_F(ImageTest, APregapLineIsSilenceThatIsNotInTheFile) {
    Write("p/p.bin", AllTracks());
    const auto drive = OpenImageDrive(Write("p/p.cue",
                                            "FILE \"p.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                            "  TRACK 02 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 " + dm::Msf(150) +
                                            "\n  TRACK 03 AUDIO\n    INDEX 01 " + dm::Msf(250) + "\n"));
    const auto toc = drive->ReadToc();
    ASSERT_TRUE(toc);
    // Track 2 moves from 150 to 300, track 3 from 250 to 400, and the lead-out from 370 to 520.
    EXPECT_EQ(toc->tracks[1].start, 300);
    EXPECT_EQ(toc->tracks[2].start, 400);
    EXPECT_EQ(toc->leadout, 520);
    // The inserted pregap reads as zeros, and the file's sector 150 follows at 300.
    EXPECT_EQ(ReadAll(*drive, 150, 300), Bytes(150 * kBytesPerSector, 0));
    EXPECT_EQ(ReadAll(*drive, 300, 305), Slice(AllTracks(), 150, 155));
}

// Runs `what` on a thread of its own; true when it returned within the time.
bool ReturnsWithin(std::chrono::milliseconds limit, std::function<void()> what) {
    // The promise is shared with the thread, so it stays alive even after this function has given
    // up waiting.
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    // A call that blocks for ever is left behind: the test fails and the process ends anyway.
    std::thread([what = std::move(what), done] {
        what();
        done->set_value();
    }).detach();
    return future.wait_for(limit) == std::future_status::ready;
}

TEST_F(ImageTest, WhatIsNoImageIsADriveWithoutADiscAtOnce) {
    const Bytes all = AllTracks();
    Write("ok.bin", all);
    // Opening a FIFO for reading waits for a writer that never comes, and /dev/zero never ends.
    // Either would hang a reader that does not check the file's kind first.
    ASSERT_EQ(::mkfifo((dir / "fifo.cue").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo.bin").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "same.bin").c_str(), 0600), 0);
    fs::create_symlink(dir / "fifo.bin", dir / "linked-fifo.bin");
    fs::create_symlink("/dev/zero", dir / "zero.cue");
    fs::create_symlink("/dev/zero", dir / "zero.bin");
    fs::create_directories(dir / "folder.bin");
    std::string huge = OneBinSheet("FILE \"ok.bin\" BINARY");
    while (huge.size() <= kMaxCueSheetSize) huge += "REM " + std::string(200, 'x') + "\n";
    // A track without any INDEX, for the cases that add a bad one.
    const std::string track1 = "FILE \"ok.bin\" BINARY\n  TRACK 01 AUDIO\n";

    struct Case {
        const char* what;
        fs::path cue;
    };
    const Case cases[] = {
        {"a FIFO as the sheet", dir / "fifo.cue"},
        {"a link to /dev/zero as the sheet", dir / "zero.cue"},
        {"a FIFO as the bin", Write("a.cue", OneBinSheet("FILE \"fifo.bin\" BINARY"))},
        {"a FIFO as the bin named like the sheet", Write("same.cue", OneBinSheet("FILE \"same.bin\" BINARY"))},
        {"a link to a FIFO as the bin", Write("b.cue", OneBinSheet("FILE \"linked-fifo.bin\" BINARY"))},
        {"a link to /dev/zero as the bin", Write("c.cue", OneBinSheet("FILE \"zero.bin\" BINARY"))},
        {"a folder as the bin", Write("d.cue", OneBinSheet("FILE \"folder.bin\" BINARY"))},
        {"a missing second bin", Write("e.cue", OneBinSheet("FILE \"ok.bin\" BINARY") + "FILE \"gone.bin\" BINARY\n  TRACK 04 AUDIO\n    INDEX 01 00:00:00\n")},
        {"an oversized sheet", Write("huge.cue", huge)},
        {"an index past the file's end", Write("f.cue", track1 + "    INDEX 01 99:00:00\n")},
        {"minutes beyond any disc", Write("g.cue", track1 + "    INDEX 01 9999:59:74\n")},
        {"tracks going back", Write("h.cue", OneBinSheet("FILE \"ok.bin\" BINARY") + "  TRACK 02 AUDIO\n    INDEX 01 00:06:00\n")},
        {"track 100", Write("i.cue", "FILE \"ok.bin\" BINARY\n  TRACK 100 AUDIO\n    INDEX 01 00:00:00\n")},
        {"an index before any track", Write("j.cue", "FILE \"ok.bin\" BINARY\n    INDEX 01 00:00:00\n")},
        {"a track without its start", Write("k.cue", track1 + "    INDEX 00 00:00:00\n")},
        {"indexes going back", Write("l.cue", track1 + "    INDEX 01 00:01:00\n  TRACK 02 AUDIO\n    INDEX 01 00:00:10\n")},
        {"a sound file", Write("m.cue", "FILE \"ok.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n")},
        {"a file without a name", Write("n.cue", "FILE \"\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n")},
        {"an unknown track type", Write("o.cue", "FILE \"ok.bin\" BINARY\n  TRACK 01 SOUND\n    INDEX 01 00:00:00\n")},
        {"seconds of 60", Write("p.cue", track1 + "    INDEX 01 00:60:00\n")},
        {"the sheet as its own bin", Write("q.cue", "FILE \"q.cue\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n")},
        {"binary garbage", Write("r.cue", std::string("\x01\x02 TRACK \xff\xfe INDEX 99:99:99\nFILE\n\0\0", 40))},
        {"an empty sheet", Write("s.cue", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto drive = OpenImageDrive(c.cue);
        // The status is shared and atomic, because the worker thread may write it after this loop
        // has moved on.
        auto status = std::make_shared<std::atomic<int>>(-1);
        // Status must answer within two seconds; a hang counts as a failure, not a stuck test.
        ASSERT_TRUE(ReturnsWithin(std::chrono::seconds(2), [drive, status] { *status = int(drive->Status()); }));
        EXPECT_EQ(*status, int(DriveStatus::NoDisc));
        EXPECT_FALSE(drive->ReadToc());
    }
    // The same sheets with a good bin play.
    EXPECT_EQ(OpenImageDrive(Write("good.cue", OneBinSheet("FILE \"ok.bin\" BINARY")))->Status(), DriveStatus::Ready);
}

TEST_F(ImageTest, TheListedImagesAreReadWithoutBlockingAndRelativeToTheSettingsFile) {
    SetSettingsFolder(dir / "config");
    SetDemoDiscPath(dir / "no-demo.cue");
    const fs::path ini = SettingsFile(kSettingsApplication);
    // The settings file lives under the folder set above, as settings/cdaudio.ini.
    EXPECT_EQ(ini, dir / "config/settings/cdaudio.ini");
    fs::create_directories(ini.parent_path());

    // A FIFO as the settings file reads as none: the demo disc alone.
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    std::vector<std::string> names;
    ASSERT_TRUE(ReturnsWithin(std::chrono::seconds(2), [&names] {
        SetCdDrives(std::nullopt);
        for (const auto& d : CdDrives())
            if (d->IsImage()) names.push_back(d->Name());
    }));
    // The demo path is listed even though no file exists there.
    EXPECT_EQ(names, std::vector<std::string>{(dir / "no-demo.cue").string()});
    fs::remove(ini);

    // A relative image path is taken from the settings file's folder, wherever the program runs.
    Write("config/settings/discs/tones.bin", AllTracks());
    Write("config/settings/discs/tones.cue", OneBinSheet("FILE \"tones.bin\" BINARY"));
    // A relative path is taken from the settings file's folder: config/settings/discs/tones.cue.
    SaveSetting(kSettingsApplication, kSettingsSection, "Image1", "discs/tones.cue");
    SaveSetting(kSettingsApplication, kSettingsSection, "Demo", "False");
    SetCdDrives(std::nullopt);
    const auto drives = CdDrives();
    ASSERT_FALSE(drives.empty());
    // With Demo off, the listed image is the last drive.
    EXPECT_EQ(drives.back()->Name(), (dir / "config/settings/discs/tones.cue").string());
    EXPECT_EQ(drives.back()->Status(), DriveStatus::Ready);
}

}  // namespace
}  // namespace platform::cd
