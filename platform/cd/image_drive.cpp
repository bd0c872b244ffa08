// Disc images: a cue sheet and the data files it names, read as a drive. The files come from
// the user and may be anything: each is opened without blocking and must be a regular file,
// so a FIFO or a device in place of a sheet or a bin file makes a drive without a disc.
// Sectors are read straight from the files; only sectors of audio tracks can be read as audio.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <span>
#include <utility>

#include "platform/cd/cd.h"
#include "platform/cd/cue_sheet.h"
#include "platform/store/file_io.h"

namespace platform::cd {

namespace {

// A data file of an image, open for reading while the disc is loaded.
class DataFile {
public:
    DataFile() = default;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    DataFile(DataFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}
    ~DataFile() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Opens a regular file; false for anything else (missing, a FIFO, a device, a folder).
    bool Open(const std::filesystem::path& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return false;
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        size_ = std::uint64_t(st.st_size);
        return true;
    }
    std::uint64_t Size() const { return size_; }
    bool ReadAt(std::int64_t offset, std::span<std::uint8_t> out) const {
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::pread(fd_, out.data() + got, out.size() - got, offset + std::int64_t(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            got += std::size_t(n);
        }
        return true;
    }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

class ImageDrive final : public CdDrive {
public:
    explicit ImageDrive(std::filesystem::path cue) : cue_(std::move(cue)) {}

    std::string Name() const override { return cue_.string(); }
    bool IsImage() const override { return true; }

    DriveStatus Status() override {
        std::lock_guard lock(mutex_);
        if (trayOpen_) return DriveStatus::TrayOpen;
        return Load() ? DriveStatus::Ready : DriveStatus::NoDisc;
    }
    std::optional<Toc> ReadToc() override {
        std::lock_guard lock(mutex_);
        if (trayOpen_ || !Load()) return std::nullopt;
        return layout_->toc;
    }
    bool CanEject() override { return true; }
    bool OpenTray() override {
        std::lock_guard lock(mutex_);
        trayOpen_ = true;
        Unload();
        return true;
    }
    bool CloseTray() override {
        std::lock_guard lock(mutex_);
        trayOpen_ = false;
        return true;
    }
    ReadResult ReadAudio(std::int32_t lsn, int count, std::span<std::uint8_t> out) override {
        std::lock_guard lock(mutex_);
        if (trayOpen_ || !Load()) return ReadResult::NoDisc;
        if (count <= 0) return ReadResult::Ok;
        if (lsn < 0 || lsn + count > layout_->toc.leadout || out.size() < std::size_t(count) * kBytesPerSector)
            return ReadResult::ReadError;
        const auto& pieces = layout_->pieces;
        auto piece = std::upper_bound(pieces.begin(), pieces.end(), lsn,
                                      [](std::int32_t at, const DiscPiece& p) { return at < p.lsn; });
        std::size_t done = 0;
        while (count > 0) {
            if (piece == pieces.begin()) return ReadResult::ReadError;
            const DiscPiece& p = *std::prev(piece);
            // Data sectors never sound: they read as an error, as on a drive.
            if (!p.audio || p.sectorBytes != kBytesPerSector) return ReadResult::ReadError;
            const int n = std::min(count, p.lsn + p.count - lsn);
            std::span<std::uint8_t> part = out.subspan(done, std::size_t(n) * kBytesPerSector);
            if (p.file < 0) {
                std::fill(part.begin(), part.end(), 0);
            } else if (!files_[std::size_t(p.file)].ReadAt(
                           p.offset + std::int64_t(lsn - p.lsn) * kBytesPerSector, part)) {
                return ReadResult::ReadError;
            }
            lsn += n;
            count -= n;
            done += part.size();
            ++piece;
        }
        return ReadResult::Ok;
    }

private:
    // Loads the image at the first need after the tray closed; a failure is not retried until
    // the tray has been opened and closed again.
    bool Load() {
        if (layout_) return true;
        if (tried_) return false;
        tried_ = true;
        const FileContents text = ReadWholeFile(cue_, kMaxCueSheetSize);
        if (text.status != ReadStatus::Ok) return false;
        const auto sheet = ParseCueSheet(text.bytes, cue_.parent_path());
        if (!sheet) return false;
        std::vector<DataFile> files(sheet->files.size());
        std::vector<std::uint64_t> sizes;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!files[i].Open(sheet->files[i])) return false;
            sizes.push_back(files[i].Size());
        }
        auto layout = LayOutDisc(*sheet, sizes);
        if (!layout) return false;
        files_ = std::move(files);
        layout_ = std::move(layout);
        return true;
    }
    void Unload() {
        files_.clear();
        layout_.reset();
        tried_ = false;
    }

    std::filesystem::path cue_;
    std::mutex mutex_;
    std::vector<DataFile> files_;
    std::optional<DiscLayout> layout_;
    bool tried_ = false;
    bool trayOpen_ = false;
};

}  // namespace

DrivePtr OpenImageDrive(const std::filesystem::path& cueFile) {
    return std::make_shared<ImageDrive>(cueFile);
}

}  // namespace platform::cd
