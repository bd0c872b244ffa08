#pragma once
// The drive-list calls: drive roots ("C:\") with letters of our own, in letter order, and their
// types. The system's own file tree is drive C (fixed); every drive of the CD drive list gets a
// letter from D on, in the order of that list. Tests may lay out other roots.

#include <cstdint>
#include <optional>
#include <span>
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
