#pragma once
// CD drives and the discs in them: the machine's real drives and disc images (cue/bin) that
// behave as drives, each answering its tray state, the disc's table of contents and the digital
// audio of its sectors. Audio is always read digitally and played through the sound sink;
// a drive's analogue output is never used.
//
// Addresses are logical sector numbers (lsn): sector 0 is the start of the program area, which
// the drive's own clock (msf, minutes:seconds:frames of 75 frames a second) calls 00:02:00.
// One sector holds 1/75 s of audio: 588 stereo frames of 16-bit little-endian samples at
// 44.1 kHz, 2352 bytes.
//
// The drive list: real drives first, then the disc images the user lists in the settings store
// (application "cdaudio", section "Images", keys "Image1", "Image2", ... up to the first empty
// one; a relative path is taken from the folder of that settings file), then the demo disc
// // laid out by the install, unless "Demo" there is "False". Tests install their own list
// (simulated drives, see simulated_drive.h).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::cd {

inline constexpr int kSectorsPerSecond = 75;
inline constexpr int kPregapSectors = 150;      // msf address of lsn 0: 00:02:00
inline constexpr int kBytesPerSector = 2352;
inline constexpr int kFramesPerSector = 588;    // stereo sample frames
inline constexpr int kAudioRate = 44100;

struct TocTrack {
    int number = 1;
    std::int32_t start = 0;  // lsn of index 1
    bool audio = true;
};

// A disc's table of contents: its tracks in order and the lead-out (the end of the last track).
struct Toc {
    std::vector<TocTrack> tracks;
    std::int32_t leadout = 0;

    int FirstTrack() const { return tracks.empty() ? 0 : tracks.front().number; }
    int LastTrack() const { return tracks.empty() ? 0 : tracks.back().number; }
    const TocTrack* Track(int number) const;
    // The end of a track: the next track's start, or the lead-out for the last one.
    std::int32_t TrackEnd(int number) const;
    // The track holding a sector (the last track for the lead-out itself); 0 when none.
    int TrackAt(std::int32_t lsn) const;
    friend bool operator==(const Toc&, const Toc&) = default;
};
inline bool operator==(const TocTrack& a, const TocTrack& b) {
    return a.number == b.number && a.start == b.start && a.audio == b.audio;
}

enum class DriveStatus { Ready, NoDisc, TrayOpen };
enum class ReadResult { Ok, ReadError, NoDisc };

// One drive. Every call may come from any thread (the sound sink reads audio on its own); each
// implementation serialises its calls.
class CdDrive {
public:
    virtual ~CdDrive() = default;
    // The device or image file, for logs and tests.
    virtual std::string Name() const = 0;
    virtual bool IsImage() const = 0;
    virtual DriveStatus Status() = 0;
    // The disc's table of contents; nullopt when no disc can be read.
    virtual std::optional<Toc> ReadToc() = 0;
    virtual bool CanEject() = 0;
    // Open and close the tray (an image: unloaded and loaded again). False when it failed.
    virtual bool OpenTray() = 0;
    virtual bool CloseTray() = 0;
    // Reads `count` audio sectors from `lsn` into out (at least count * kBytesPerSector bytes).
    virtual ReadResult ReadAudio(std::int32_t lsn, int count, std::span<std::uint8_t> out) = 0;
};

using DrivePtr = std::shared_ptr<CdDrive>;

// A drive for a cue sheet and the bin files it names (see cue_sheet.h). A missing or damaged
// image, or one whose sheet or bin file is no regular file, makes a drive without a disc.
DrivePtr OpenImageDrive(const std::filesystem::path& cueFile);
// The machine's real CD drives, in the order libcdio finds them.
std::vector<DrivePtr> RealDrives();

// The drive list (built once per process unless a test installed one).
std::vector<DrivePtr> CdDrives();
// Installs a list for tests; nullopt returns to the machine's, read again at the next call.
void SetCdDrives(std::optional<std::vector<DrivePtr>> drives);

// The disc images the user's settings list (in order), and whether the demo disc is listed.
std::vector<std::filesystem::path> ListedImages();
bool IsDemoDiscListed();
// The demo disc: "discs/demo.cue" in the suite folder, beside the programs' folders.
std::filesystem::path DemoDiscPath();
void SetDemoDiscPath(std::filesystem::path cueFile);  // empty: back to the default

// Names of the settings that list the images.
inline constexpr const char* kSettingsApplication = "cdaudio";
inline constexpr const char* kSettingsSection = "Images";

}  // namespace platform::cd
