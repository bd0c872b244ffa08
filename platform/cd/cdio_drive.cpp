// The machine's real drives through libcdio. A real drive's tray and disc state come from the kernel's CD-ROM status call, which
// answers at once without spinning the disc up; the disc itself is opened through libcdio only
// while the drive reports one.

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/cd/cd.h"

namespace platform::cd {

namespace {

// libcdio reports every failed open of a disc on stderr; the drive answers "no disc".
void QuietLog(cdio_log_level_t, const char*) {}
void SilenceLibcdio() {
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(&QuietLog); });
}

std::optional<Toc> TocOf(CdIo_t* cdio) {
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 || first < 1 ||
        int(first) + int(count) - 1 > 99)
        return std::nullopt;
    Toc toc;
    for (int t = first; t < int(first) + int(count); ++t) {
        const lsn_t lsn = cdio_get_track_lsn(cdio, track_t(t));
        if (lsn == CDIO_INVALID_LSN || lsn < 0) return std::nullopt;
        if (!toc.tracks.empty() && lsn <= toc.tracks.back().start) return std::nullopt;
        toc.tracks.push_back({t, lsn, cdio_get_track_format(cdio, track_t(t)) == TRACK_FORMAT_AUDIO});
    }
    const lsn_t leadout = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (leadout == CDIO_INVALID_LSN || leadout <= toc.tracks.back().start) return std::nullopt;
    toc.leadout = leadout;
    return toc;
}

ReadResult ReadSectors(CdIo_t* cdio, const Toc& toc, std::int32_t lsn, int count,
                       std::span<std::uint8_t> out) {
    if (count <= 0) return ReadResult::Ok;
    if (lsn < 0 || lsn + count > toc.leadout || out.size() < std::size_t(count) * kBytesPerSector)
        return ReadResult::ReadError;
    // One retry: a real drive often reads a sector at the second try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (cdio_read_audio_sectors(cdio, out.data(), lsn, std::uint32_t(count)) == DRIVER_OP_SUCCESS)
            return ReadResult::Ok;
    }
    return ReadResult::ReadError;
}

class RealDrive final : public CdDrive {
public:
    explicit RealDrive(std::string device) : device_(std::move(device)) { SilenceLibcdio(); }
    ~RealDrive() override { Close(); }

    std::string Name() const override { return device_; }
    bool IsImage() const override { return false; }

    DriveStatus Status() override {
        std::lock_guard lock(mutex_);
        return Refresh();
    }
    std::optional<Toc> ReadToc() override {
        std::lock_guard lock(mutex_);
        if (Refresh() != DriveStatus::Ready) return std::nullopt;
        return toc_;
    }
    bool CanEject() override {
        std::lock_guard lock(mutex_);
        if (!cdio_) return true;
        cdio_drive_read_cap_t read;
        cdio_drive_write_cap_t write;
        cdio_drive_misc_cap_t misc;
        cdio_get_drive_cap(cdio_, &read, &write, &misc);
        if (misc == CDIO_DRIVE_CAP_ERROR || misc == CDIO_DRIVE_CAP_UNKNOWN) return true;
        return (misc & CDIO_DRIVE_CAP_MISC_EJECT) != 0;
    }
    bool OpenTray() override {
        std::lock_guard lock(mutex_);
        Close();
        return cdio_eject_media_drive(device_.c_str()) == DRIVER_OP_SUCCESS;
    }
    bool CloseTray() override {
        std::lock_guard lock(mutex_);
        Close();
        return cdio_close_tray(device_.c_str(), nullptr) == DRIVER_OP_SUCCESS;
    }
    ReadResult ReadAudio(std::int32_t lsn, int count, std::span<std::uint8_t> out) override {
        std::lock_guard lock(mutex_);
        if (!cdio_ && Refresh() != DriveStatus::Ready) return ReadResult::NoDisc;
        const ReadResult r = ReadSectors(cdio_, *toc_, lsn, count, out);
        if (r == ReadResult::ReadError && Refresh() != DriveStatus::Ready) return ReadResult::NoDisc;
        return r;
    }

private:
    // Asks the kernel for the tray and disc state; opens the disc through libcdio when one came
    // in, and lets it go when it went.
    DriveStatus Refresh() {
        int status = CDS_NO_INFO;
        bool changed = false;
        const int fd = ::open(device_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
            changed = ::ioctl(fd, CDROM_MEDIA_CHANGED, CDSL_CURRENT) > 0;
            ::close(fd);
        } else {
            status = CDS_NO_DISC;
        }
        if (status == CDS_TRAY_OPEN) {
            Close();
            return DriveStatus::TrayOpen;
        }
        if (status == CDS_NO_DISC || status == CDS_DRIVE_NOT_READY) {
            Close();
            return DriveStatus::NoDisc;
        }
        // CDS_DISC_OK, or a drive that cannot tell: try the disc itself.
        if (changed) Close();
        if (!cdio_) {
            cdio_ = cdio_open(device_.c_str(), DRIVER_DEVICE);
            if (cdio_) toc_ = TocOf(cdio_);
            if (!toc_) Close();
        }
        return cdio_ ? DriveStatus::Ready : DriveStatus::NoDisc;
    }
    void Close() {
        if (cdio_) cdio_destroy(cdio_);
        cdio_ = nullptr;
        toc_.reset();
    }

    std::string device_;
    std::mutex mutex_;
    CdIo_t* cdio_ = nullptr;
    std::optional<Toc> toc_;
};

}  // namespace

std::vector<DrivePtr> RealDrives() {
    SilenceLibcdio();
    std::vector<DrivePtr> drives;
    char** devices = cdio_get_devices(DRIVER_DEVICE);
    if (!devices) return drives;
    std::set<std::filesystem::path> seen;  // /dev/cdrom and /dev/sr0 are one drive
    for (char** d = devices; *d; ++d) {
        std::error_code ec;
        const auto real = std::filesystem::canonical(*d, ec);
        if (ec || !seen.insert(real).second) continue;
        drives.push_back(std::make_shared<RealDrive>(*d));
    }
    cdio_free_device_list(devices);
    return drives;
}

}  // namespace platform::cd
