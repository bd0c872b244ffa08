// Disc images through libcdio, the simulated drive, the drive list and its roots.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>

#include "platform/cd/cd.h"
#include "platform/cd/drive_roots.h"
#include "platform/cd/simulated_drive.h"
#include "platform/store/settings.h"

namespace platform::cd {
namespace {

const std::filesystem::path kDemo = std::filesystem::path(SUITE_BINARY_DIR) / "suite/discs/demo.cue";

class CdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name holds the process id and the test name, so concurrent runs and tests
        // never share files.
        dir = std::filesystem::temp_directory_path() /
              ("cd-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        SetSettingsFolder(dir / "config");
        SetDemoDiscPath(kDemo);
        // Clearing the installed lists lets the next CdDrives call build its list again from the
        // settings, as the drive-list test relies on.
        SetCdDrives(std::nullopt);
        SetDriveRoots(std::nullopt);
    }
    void TearDown() override {
        SetCdDrives(std::nullopt);
        SetDriveRoots(std::nullopt);
        SetDemoDiscPath({});
        SetSettingsFolder({});
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        // Binary mode writes the text byte for byte, so crafted sheets keep their exact line
        // endings and bytes.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    std::filesystem::path dir;
};

// What cd-info (libcdio-utils) prints as the track list of an image: track, msf, lsn and type.
struct ListedTrack {
    int number;
    std::string msf;
    std::int32_t lsn;
    std::string type;
};
std::vector<ListedTrack> CdInfoTracks(const std::filesystem::path& cue) {
    // stderr is discarded, so a missing cd-info yields an empty list that the callers' size
    // assertions report.
    const std::string command = "cd-info --no-cddb --no-vcd --no-ioctl --no-header --no-device-info "
                                "--no-disc-mode --cue-file '" + cue.string() + "' 2>/dev/null";
    std::vector<ListedTrack> out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 512> line;
    // One row per track, then the lead-out: the number, the msf, the lsn and the type, each
    // captured in order.
    const std::regex row(R"(^\s*(\d+): (\d\d:\d\d:\d\d)\s+(\d+) (audio|data|leadout)\b.*)");
    while (std::fgets(line.data(), int(line.size()), p)) {
        std::string text(line.data());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        std::smatch m;
        if (std::regex_match(text, m, row))
            out.push_back({std::stoi(m[1]), m[2], std::stoi(m[3]), m[4]});
    }
    ::pclose(p);
    return out;
}

TEST_F(CdTest, TheDemoImageReadsTheTableOfContentsThatCdInfoPrints) {
    const auto listed = CdInfoTracks(kDemo);
    // Five rows means four audio tracks plus the lead-out row.
    ASSERT_EQ(listed.size(), 5u) << "cd-info (libcdio-utils) must be installed";
    const auto toc = OpenImageDrive(kDemo)->ReadToc();
    ASSERT_TRUE(toc);
    ASSERT_EQ(toc->tracks.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(toc->tracks[i].number, listed[i].number);
        EXPECT_EQ(toc->tracks[i].start, listed[i].lsn);
        EXPECT_EQ(listed[i].type, "audio");
        EXPECT_TRUE(toc->tracks[i].audio);
    }
    EXPECT_EQ(listed[4].type, "leadout");
    EXPECT_EQ(toc->leadout, listed[4].lsn);
    // The demo disc is a few seconds per track, and track 1 stands at 00:02:00.
    EXPECT_EQ(listed[0].msf, "00:02:00");
    for (std::size_t i = 0; i < 4; ++i) {
        // TrackEnd gives where the track stops, so the length lies between 3 and 8 seconds of
        // sectors.
        const std::int32_t length = toc->TrackEnd(toc->tracks[i].number) - toc->tracks[i].start;
        EXPECT_GE(length, 3 * kSectorsPerSecond);
        EXPECT_LE(length, 8 * kSectorsPerSecond);
    }
}

TEST_F(CdTest, AnImageReadsItsSectorsAndItsTrayUnloadsAndLoadsIt) {
    auto drive = OpenImageDrive(kDemo);
    EXPECT_TRUE(drive->IsImage());
    EXPECT_TRUE(drive->CanEject());
    ASSERT_EQ(drive->Status(), DriveStatus::Ready);
    const auto toc = drive->ReadToc();
    ASSERT_TRUE(toc);

    // Sectors of track 2 are the bytes of the bin file at their place.
    const std::int32_t lsn = toc->Track(2)->start + 10;
    std::vector<std::uint8_t> read(3 * kBytesPerSector), file(3 * kBytesPerSector);
    ASSERT_EQ(drive->ReadAudio(lsn, 3, read), ReadResult::Ok);
    std::ifstream bin(kDemo.parent_path() / "demo.bin", std::ios::binary);
    // The bin file starts at lsn 0, so sector lsn lies at byte lsn * kBytesPerSector.
    bin.seekg(std::streamoff(lsn) * kBytesPerSector);
    bin.read(reinterpret_cast<char*>(file.data()), std::streamsize(file.size()));
    EXPECT_EQ(read, file);
    EXPECT_NE(std::count(read.begin(), read.end(), 0), std::ptrdiff_t(read.size()));  // not silence
    // Nothing past the lead-out.
    EXPECT_EQ(drive->ReadAudio(toc->leadout - 1, 2, read), ReadResult::ReadError);

    ASSERT_TRUE(drive->OpenTray());
    EXPECT_EQ(drive->Status(), DriveStatus::TrayOpen);
    EXPECT_FALSE(drive->ReadToc());
    EXPECT_EQ(drive->ReadAudio(lsn, 1, read), ReadResult::NoDisc);
    ASSERT_TRUE(drive->CloseTray());
    EXPECT_EQ(drive->Status(), DriveStatus::Ready);
    // Closing the tray loads the image again with the same table of contents.
    EXPECT_EQ(drive->ReadToc(), toc);
}

TEST_F(CdTest, AMissingOrDamagedImageIsADriveWithoutADisc) {
    const auto noBin = Write("nobin.cue", "FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    const auto garbage = Write("garbage.cue", "\x01\x02 TRACK \xff\xfe INDEX 99:99:99\nFILE\n");
    Write("empty.bin", "");
    const auto emptyBin = Write("empty.cue", "FILE \"empty.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    // These cover four failures: a missing sheet, a sheet whose bin is gone, garbage, and a bin of
    // zero bytes.
    for (const auto& cue : {dir / "missing.cue", noBin, garbage, emptyBin}) {
        SCOPED_TRACE(cue);
        auto drive = OpenImageDrive(cue);
        EXPECT_EQ(drive->Status(), DriveStatus::NoDisc);
        EXPECT_FALSE(drive->ReadToc());
        std::vector<std::uint8_t> buf(kBytesPerSector);
        EXPECT_EQ(drive->ReadAudio(0, 1, buf), ReadResult::NoDisc);
        // Its tray still opens and closes, as a drive's would.
        EXPECT_TRUE(drive->OpenTray());
        EXPECT_EQ(drive->Status(), DriveStatus::TrayOpen);
        EXPECT_TRUE(drive->CloseTray());
        EXPECT_EQ(drive->Status(), DriveStatus::NoDisc);
    }
}

TEST_F(CdTest, TheDriveListHasTheListedImagesThenTheDemoDisc) {
    // Nothing set: the demo disc alone (this machine has no real drive; a real one would come
    // first).
    const std::size_t real = RealDrives().size();
    // The demo disc comes last, after any real drives.
    auto drives = CdDrives();
    ASSERT_EQ(drives.size(), real + 1);
    EXPECT_EQ(drives.back()->Name(), kDemo.string());

    SaveSetting(kSettingsApplication, kSettingsSection, "Image1", (dir / "a.cue").string());
    SaveSetting(kSettingsApplication, kSettingsSection, "Image2", (dir / "b.cue").string());
    // Image3 is not set, so the list stops at Image2 and Image4 is never read; hence the list is
    // real + 3, not real + 4.
    SaveSetting(kSettingsApplication, kSettingsSection, "Image4", (dir / "not-read.cue").string());
    SetCdDrives(std::nullopt);
    drives = CdDrives();
    ASSERT_EQ(drives.size(), real + 3);
    EXPECT_EQ(drives[real]->Name(), (dir / "a.cue").string());
    EXPECT_EQ(drives[real + 1]->Name(), (dir / "b.cue").string());
    EXPECT_EQ(drives[real + 2]->Name(), kDemo.string());

    // With Demo set to False the demo disc drops out, leaving the real drives and the two images.
    SaveSetting(kSettingsApplication, kSettingsSection, "Demo", "False");
    SetCdDrives(std::nullopt);
    EXPECT_EQ(CdDrives().size(), real + 2);

    // Tests install their own.
    auto sim = std::make_shared<SimulatedDrive>();
    // An installed list replaces everything, real drives included, so only the simulated drive is
    // listed.
    SetCdDrives(std::vector<DrivePtr>{sim});
    ASSERT_EQ(CdDrives().size(), 1u);
    EXPECT_EQ(CdDrives()[0], sim);
}

TEST_F(CdTest, DriveRootsGiveCAndALetterPerCdDrive) {
    auto a = std::make_shared<SimulatedDrive>("a"), b = std::make_shared<SimulatedDrive>("b");
    SetCdDrives(std::vector<DrivePtr>{a, b});
    std::array<char, 256> buf;
    buf.fill('#');
    const std::uint32_t n = GetLogicalDriveStrings(buf);
    // Each root is "X:\" plus a NUL, 4 bytes, so three roots make 12. A final NUL at index 12 ends
    // the list but is not counted.
    EXPECT_EQ(n, 12u);
    EXPECT_EQ(std::string(buf.data(), n + 1), std::string("C:\\\0D:\\\0E:\\\0\0", 13));
    EXPECT_EQ(GetDriveType("C:\\"), kDriveFixed);
    EXPECT_EQ(GetDriveType("D:\\"), kDriveCdRom);
    // A lowercase letter without the backslash is accepted too.
    EXPECT_EQ(GetDriveType("e:"), kDriveCdRom);
    // Rejected: a letter with no drive behind it, empty, a bare letter, a forward slash, a path
    // below the root, and a non-letter.
    for (const char* bad : {"F:\\", "", "D", "D:/", "D:\\x", "1:\\"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(GetDriveType(bad), kDriveNoRootDir);
    }
    EXPECT_EQ(DriveRoots()[2].drive, b);
    // Too small a buffer: nothing written, the size needed returned.
    std::array<char, 8> small;
    small.fill('#');
    // When the buffer is too small, the call returns the full size including the last NUL (13) and
    // leaves the buffer untouched.
    EXPECT_EQ(GetLogicalDriveStrings(small), 13u);
    EXPECT_EQ(small[0], '#');

    // The roots come back sorted and upper-cased ('e' becomes E:), and D: no longer exists because
    // only these roots are listed.
    SetDriveRoots(std::vector<DriveRoot>{{'e', kDriveCdRom, a}, {'A', kDriveRemovable, nullptr}, {'C', kDriveFixed, nullptr}});
    ASSERT_EQ(GetLogicalDriveStrings(buf), 12u);
    EXPECT_EQ(std::string(buf.data(), 13), std::string("A:\\\0C:\\\0E:\\\0\0", 13));
    EXPECT_EQ(GetDriveType("A:\\"), kDriveRemovable);
    EXPECT_EQ(GetDriveType("E:\\"), kDriveCdRom);
    EXPECT_EQ(GetDriveType("D:\\"), kDriveNoRootDir);
}

TEST_F(CdTest, VolumesOfTheSystemDriveAndOfADisc) {
    auto sim = std::make_shared<SimulatedDrive>();
    SetCdDrives(std::vector<DrivePtr>{sim});
    const auto c = GetDiskFreeSpace("C:\\");
    ASSERT_TRUE(c);
    EXPECT_GT(c->totalBytes, 0u);
    EXPECT_LE(c->freeBytes, c->totalBytes);
    // The volume's geometry must multiply out to its total size.
    EXPECT_EQ(std::uint64_t(c->sectorsPerCluster) * c->bytesPerSector * c->totalClusters, c->totalBytes);
    const auto cv = GetVolumeInformation("c:");
    ASSERT_TRUE(cv);
    EXPECT_FALSE(cv->fileSystem.empty());
    EXPECT_TRUE(CanListRoot("C:\\"));

    // A CD drive without a disc: the calls fail, the root cannot be listed.
    EXPECT_FALSE(GetDiskFreeSpace("D:\\"));
    EXPECT_FALSE(GetVolumeInformation("D:\\"));
    EXPECT_FALSE(CanListRoot("D:\\"));
    sim->Insert(SimulatedDisc::WithTrackLengths({16015, 16097}));
    const auto d = GetDiskFreeSpace("D:\\");
    ASSERT_TRUE(d);
    // The disc's size is its lead-out in 2048-byte sectors: 16015 + 16097 = 32112, with nothing
    // free.
    EXPECT_EQ(d->totalBytes, 32112u * 2048);
    EXPECT_EQ(d->freeBytes, 0u);
    const auto dv = GetVolumeInformation("D:\\");
    ASSERT_TRUE(dv);
    EXPECT_EQ(dv->name, "Audio CD");
    EXPECT_EQ(dv->fileSystem, "CDFS");
    EXPECT_TRUE(CanListRoot("D:\\"));
    // Another disc, another serial number.
    sim->Insert(SimulatedDisc::WithTrackLengths({16015, 16098}));
    EXPECT_NE(GetVolumeInformation("D:\\")->serial, dv->serial);
    // Roots that are not listed.
    EXPECT_FALSE(GetDiskFreeSpace("Q:\\"));
    EXPECT_FALSE(GetVolumeInformation(""));
    EXPECT_FALSE(CanListRoot("Q:\\"));
}

TEST_F(CdTest, TheSimulatedDriveFollowsItsScript) {
    SimulatedDrive drive;
    std::vector<std::uint8_t> buf(2 * kBytesPerSector);
    EXPECT_EQ(drive.Status(), DriveStatus::NoDisc);
    drive.Insert(SimulatedDisc::WithTrackLengths({100, 200}));
    ASSERT_EQ(drive.Status(), DriveStatus::Ready);
    EXPECT_EQ(drive.ReadToc()->leadout, 300);
    // The count is zero, so a start far past the 300-sector lead-out still succeeds.
    ASSERT_EQ(drive.ReadAudio(70000, 0, buf), ReadResult::Ok);
    ASSERT_EQ(drive.ReadAudio(150, 2, buf), ReadResult::Ok);
    EXPECT_EQ(SimulatedDrive::SectorOfFrame(buf.data()), 150);
    // This is the second frame of the second sector, which carries 151 like every frame of that
    // sector.
    EXPECT_EQ(SimulatedDrive::SectorOfFrame(buf.data() + kBytesPerSector + 4), 151);
    drive.SetUnreadable(120, 130);
    // Sectors 119–120 touch 120, which is inside [120, 130).
    EXPECT_EQ(drive.ReadAudio(119, 2, buf), ReadResult::ReadError);
    EXPECT_EQ(drive.ReadAudio(130, 1, buf), ReadResult::Ok);
    drive.SetTrayStuck(true);
    EXPECT_FALSE(drive.OpenTray());
    // The stuck tray stays closed, so the disc still reads as Ready.
    EXPECT_EQ(drive.Status(), DriveStatus::Ready);
    drive.SetTrayStuck(false);
    EXPECT_TRUE(drive.OpenTray());
    EXPECT_EQ(drive.ReadAudio(130, 1, buf), ReadResult::NoDisc);
    // Only the second, successful open is counted.
    EXPECT_EQ(drive.TrayOpens(), 1);
}

}  // namespace
}  // namespace platform::cd
