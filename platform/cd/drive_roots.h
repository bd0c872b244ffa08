#pragma once
// The drive-list calls: drive roots ("C:\") with letters of our own, in letter order, and their
// types. The system's own file tree is drive C (fixed); every drive of the CD drive list gets a
// letter from D on, in the order of that list. Tests may lay out other roots.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cd/cd.h"

namespace platform {

// GetDriveType results.
enum DriveType : std::uint32_t {
    kDriveUnknown = 0,
    kDriveNoRootDir = 1,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdRom = 5,
    kDriveRamDisk = 6,
};

// Writes the roots ("C:\", NUL, "D:\", NUL, ..., NUL) into buffer. Returns the length written
// without the final NUL; when the buffer is too small, writes nothing and returns the size
// needed (with the final NUL).
std::uint32_t GetLogicalDriveStrings(std::span<char> buffer);
// The type of a root ("E:\" or "E:", any case); kDriveNoRootDir for a root that is not listed.
std::uint32_t GetDriveType(std::string_view root);

// Size and free space of a root's volume, in clusters and in bytes. Drive C is the file
// system of "/"; a CD drive with a disc is its sectors of 2048 bytes, none free. nullopt when
// the root is not listed or holds no readable volume.
struct DiskFreeSpace {
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t freeClusters = 0;   // clusters beyond 2^32 - 1 are cut there
    std::uint32_t totalClusters = 0;
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
};
std::optional<DiskFreeSpace> GetDiskFreeSpace(std::string_view root);

// The volume of a root: its name, file system, serial number, longest file name and file
// system flags (bit 0 case-sensitive search, bit 1 case preserved, bit 2 Unicode names). An
// audio disc is "Audio CD" on "CDFS", with a serial number from its table of contents.
struct VolumeInformation {
    std::string name;
    std::string fileSystem;
    std::uint32_t serial = 0;
    std::uint32_t maxComponentLength = 0;
    std::uint32_t flags = 0;
};
std::optional<VolumeInformation> GetVolumeInformation(std::string_view root);

// Whether the root's directory can be listed now (a CD drive: with a disc in it).
bool CanListRoot(std::string_view root);

namespace cd {

struct DriveRoot {
    char letter = 'C';
    std::uint32_t type = kDriveFixed;
    DrivePtr drive;  // the CD drive behind a kDriveCdRom root
};

// The roots in letter order.
std::vector<DriveRoot> DriveRoots();
// Installs roots for tests (in any order; they are sorted); nullopt returns to the default.
void SetDriveRoots(std::optional<std::vector<DriveRoot>> roots);

}  // namespace cd
}  // namespace platform
