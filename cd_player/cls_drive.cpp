/*
 * Answers questions about one drive root through the platform's drive and volume calls. SetDrive
 * normalises the root text kept in drive_. Each size property refreshes the cluster and byte
 * fields through ReadFreeSpace, and each volume property refreshes the name, file system, serial,
 * length and flags through ReadVolume. A call that returns nothing leaves the fields from the
 * previous call, or their starting zeros and empty strings. The flag getters read only
 * fileSystemFlags_, so they show the result of the last volume query.
 */
#include "cd_player/cls_drive.h"

#include <array>
#include <cctype>
#include <string_view>

#include "platform/cd/drive_roots.h"

namespace vinoreo {

void clsDrive::SetDrive(const std::string& text) {
    // A root such as "d:\" is kept exactly as given, lower case included; only text without that
    // ending is upper-cased.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ":\\") == 0) {
        drive_ = text;
        return;
    }
    drive_ = text + ":\\";
    for (char& c : drive_) c = char(std::toupper(static_cast<unsigned char>(c)));
}

void clsDrive::ReadFreeSpace() {
    // Every field is overwritten together from one answer, so the sizes never mix two calls.
    if (const auto s = platform::GetDiskFreeSpace(drive_)) {
        sectorsPerCluster_ = s->sectorsPerCluster;
        bytesPerSector_ = s->bytesPerSector;
        freeClusters_ = s->freeClusters;
        totalClusters_ = s->totalClusters;
        freeBytes_ = s->freeBytes;
        totalBytes_ = s->totalBytes;
    }
}

void clsDrive::ReadVolume() {
    if (const auto v = platform::GetVolumeInformation(drive_)) {
        volumeName_ = v->name;
        fileSystemName_ = v->fileSystem;
        volumeSerial_ = v->serial;
        maxComponentLength_ = v->maxComponentLength;
        fileSystemFlags_ = v->flags;
    }
}

std::int32_t clsDrive::SectorByte() {
    ReadFreeSpace();
    return std::int32_t(bytesPerSector_);
}

std::int32_t clsDrive::ClusterSector() {
    ReadFreeSpace();
    return std::int32_t(sectorsPerCluster_);
}

double clsDrive::FreeSpace() {
    ReadFreeSpace();
    return double(freeBytes_);
}

double clsDrive::AllSpace() {
    ReadFreeSpace();
    return double(totalBytes_);
}

std::int32_t clsDrive::MediaType() {
    const std::uint32_t t = platform::GetDriveType(drive_);
    return t >= 1 && t <= 6 ? std::int32_t(t) : 0;
}

std::string clsDrive::Volume() {
    ReadVolume();
    // The name is cut at its first NUL, which drops any padding from a fixed buffer; with no NUL,
    // npos keeps the whole name.
    return volumeName_.substr(0, volumeName_.find('\0'));
}

std::string clsDrive::FileSystem() {
    ReadVolume();
    return fileSystemName_.substr(0, fileSystemName_.find('\0'));
}

std::int32_t clsDrive::MaxFileName() {
    ReadVolume();
    return std::int32_t(maxComponentLength_);
}

std::int32_t clsDrive::VolSerial() {
    ReadVolume();
    return std::int32_t(volumeSerial_);
}

std::int16_t clsDrive::MediaCondition() { return platform::CanListRoot(drive_) ? -1 : 0; }

std::int16_t clsDrive::Enabled() {
    std::array<char, 256> buffer{};
    const std::uint32_t n = platform::GetLogicalDriveStrings(buffer);
    // A length of 256 or more means the roots did not fit the buffer, and the drive then counts as
    // not enabled.
    if (n >= buffer.size()) return 0;
    std::string text(buffer.data(), n);
    // The list holds the roots separated by NULs; upper-casing it lets an upper-cased drive_ be
    // found as a substring.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text.find(drive_) != std::string::npos ? -1 : 0;
}

std::optional<bool> clsDrive::CasePreserved() const {
    // Only bit 2 of the last volume query is read; a clear bit gives an empty value rather than
    // false.
    if (fileSystemFlags_ & 2) return true;
    return std::nullopt;
}

}  // namespace vinoreo
