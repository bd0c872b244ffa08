// The drive list: real drives, the images the user lists, the demo disc.

#include <mutex>

#include "platform/cd/cd.h"
#include "platform/store/settings.h"

namespace platform::cd {

// Searches by track number in a straight line and returns nullptr when no track has that number.
const TocTrack* Toc::Track(int number) const {
    for (const TocTrack& t : tracks)
        if (t.number == number) return &t;
    return nullptr;
}

// Gives the start of the next entry in tracks, or the lead-out for the last track or for a number
// not in the list.
std::int32_t Toc::TrackEnd(int number) const {
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].number == number) return i + 1 < tracks.size() ? tracks[i + 1].start : leadout;
    return leadout;
}

// Takes the last track whose start is at or below lsn, which relies on tracks being sorted by
// start; it gives 0 for an lsn before the first track or for an empty list.
int Toc::TrackAt(std::int32_t lsn) const {
    int found = 0;
    for (const TocTrack& t : tracks)
        if (t.start <= lsn) found = t.number;
    return found;
}

namespace {

// installed, set by SetCdDrives, wins over machine, which caches the scanned list. A non-empty
// demo replaces the default demo path.
struct DriveListState {
    std::mutex mutex;
    std::optional<std::vector<DrivePtr>> installed;
    std::optional<std::vector<DrivePtr>> machine;
    std::filesystem::path demo;
};
DriveListState& State() {
    static DriveListState s;
    return s;
}

// The largest number of image keys read; with the real drives the letters run out anyway.
constexpr int kMaxImages = 22;

}  // namespace

std::vector<std::filesystem::path> ListedImages() {
    std::vector<std::filesystem::path> images;
    const std::filesystem::path folder = SettingsFile(kSettingsApplication).parent_path();
    // Reads keys Image1, Image2 and so on up to the first empty one, so a missing key ends the
    // list even if later keys are set.
    for (int i = 1; i <= kMaxImages; ++i) {
        const std::string path =
            GetSetting(kSettingsApplication, kSettingsSection, "Image" + std::to_string(i));
        if (path.empty()) break;
        std::filesystem::path image{path};
        images.push_back(image.is_relative() ? folder / image : image);
    }
    return images;
}

bool IsDemoDiscListed() {
    // The default is "True"; only "0" and the three spellings of false shown turn the demo off.
    const std::string v = GetSetting(kSettingsApplication, kSettingsSection, "Demo", "True");
    return !(v == "0" || v == "False" || v == "false" || v == "FALSE");
}

std::filesystem::path DemoDiscPath() {
    {
        DriveListState& s = State();
        std::lock_guard lock(s.mutex);
        // A path set by SetDemoDiscPath wins; otherwise the path is derived from the running
        // executable's link.
        if (!s.demo.empty()) return s.demo;
    }
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // <suite>/<program>/<program>: the suite folder is two levels up.
    return exe.parent_path().parent_path() / "discs" / "demo.cue";
}

void SetDemoDiscPath(std::filesystem::path cueFile) {
    DriveListState& s = State();
    std::lock_guard lock(s.mutex);
    s.demo = std::move(cueFile);
}

std::vector<DrivePtr> CdDrives() {
    DriveListState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (s.installed) return *s.installed;
        if (s.machine) return *s.machine;
    }
    // The scan runs with the lock released. When two callers race, the list stored first is kept
    // and the other is dropped.
    std::vector<DrivePtr> drives = RealDrives();
    for (const auto& image : ListedImages()) drives.push_back(OpenImageDrive(image));
    if (IsDemoDiscListed()) {
        const auto demo = DemoDiscPath();
        if (!demo.empty()) drives.push_back(OpenImageDrive(demo));
    }
    std::lock_guard lock(s.mutex);
    if (!s.machine) s.machine = std::move(drives);
    return s.installed ? *s.installed : *s.machine;
}

void SetCdDrives(std::optional<std::vector<DrivePtr>> drives) {
    DriveListState& s = State();
    std::lock_guard lock(s.mutex);
    s.installed = std::move(drives);
    // Clearing the installed list also drops the cached scan, so the next CdDrives call scans
    // again.
    if (!s.installed) s.machine.reset();
}

}  // namespace platform::cd
