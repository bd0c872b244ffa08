/*
 * Gives drive letters to roots, with C for the system's file tree and D onward for each drive of
 * the CD drive list, or to roots installed by tests, and answers the drive-list calls from them.
 * Each call finds its root through FindRoot over DriveRoots. A CD root reports a volume only while
 * its drive is Ready and yields a table of contents; drive C reports from statvfs on "/". g_roots
 * is shared and guarded by g_mutex.
 */
#include "platform/cd/drive_roots.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

#include <sys/statvfs.h>

namespace platform {

namespace cd {
namespace {
std::mutex g_mutex;
std::optional<std::vector<DriveRoot>> g_roots;
}  // namespace

// Only installed roots are kept; the default list is built again on every call from CdDrives.
std::vector<DriveRoot> DriveRoots() {
    {
        std::lock_guard lock(g_mutex);
        if (g_roots) return *g_roots;
    }
    std::vector<DriveRoot> roots{{'C', kDriveFixed, nullptr}};
    char letter = 'D';
    for (const DrivePtr& d : CdDrives()) {
        // Letters stop at Z, so at most 23 CD drives get a root.
        if (letter > 'Z') break;
        roots.push_back({letter++, kDriveCdRom, d});
    }
    return roots;
}

void SetDriveRoots(std::optional<std::vector<DriveRoot>> roots) {
    if (roots) {
        for (auto& r : *roots) r.letter = char(std::toupper(static_cast<unsigned char>(r.letter)));
        std::sort(roots->begin(), roots->end(),
                  [](const DriveRoot& a, const DriveRoot& b) { return a.letter < b.letter; });
    }
    std::lock_guard lock(g_mutex);
    g_roots = std::move(roots);
}

}  // namespace cd

// For roots C and D the text is "C:\", NUL, "D:\", NUL, which is 8 bytes, so the buffer needs 9
// bytes for the final NUL.
std::uint32_t GetLogicalDriveStrings(std::span<char> buffer) {
    std::string text;
    for (const cd::DriveRoot& r : cd::DriveRoots()) {
        text += r.letter;
        text += ":\\";
        text += '\0';
    }
    if (buffer.size() < text.size() + 1) return std::uint32_t(text.size() + 1);
    std::memcpy(buffer.data(), text.data(), text.size());
    buffer[text.size()] = '\0';
    return std::uint32_t(text.size());
}

namespace {

std::optional<cd::DriveRoot> FindRoot(std::string_view root) {
    // Accepts "E:" or "E:\" only, with the letter in either case.
    if (root.size() < 2 || root.size() > 3 || root[1] != ':') return std::nullopt;
    if (root.size() == 3 && root[2] != '\\') return std::nullopt;
    const char letter = char(std::toupper(static_cast<unsigned char>(root[0])));
    for (const cd::DriveRoot& r : cd::DriveRoots())
        if (r.letter == letter) return r;
    return std::nullopt;
}

std::uint32_t Clamp32(std::uint64_t v) { return v > 0xffffffffu ? 0xffffffffu : std::uint32_t(v); }

// The table of contents of the disc in a CD root, or nothing.
std::optional<cd::Toc> DiscOf(const cd::DriveRoot& r) {
    // Asking Status first means a drive without a ready disc never has its table read; ReadToc may
    // still answer nullopt.
    if (r.type != kDriveCdRom || !r.drive || r.drive->Status() != cd::DriveStatus::Ready) return std::nullopt;
    return r.drive->ReadToc();
}

// The type of the file system mounted at "/" ("ext4", "btrfs", ...), the last mount winning.
std::string RootFileSystem() {
    std::ifstream mounts("/proc/self/mounts");
    std::string device, point, type, rest, found;
    // Each line is read as device, mount point and type, with the rest of the line skipped; a
    // later "/" line replaces an earlier one.
    while (mounts >> device >> point >> type && std::getline(mounts, rest))
        if (point == "/") found = type;
    return found;
}

// Only the default C root, which is fixed and has no drive behind it, stands for "/".
bool IsSystemRoot(const cd::DriveRoot& r) { return r.type == kDriveFixed && !r.drive && r.letter == 'C'; }

}  // namespace

std::uint32_t GetDriveType(std::string_view root) {
    const auto r = FindRoot(root);
    return r ? r->type : kDriveNoRootDir;
}

std::optional<DiskFreeSpace> GetDiskFreeSpace(std::string_view root) {
    const auto r = FindRoot(root);
    if (!r) return std::nullopt;
    DiskFreeSpace space;
    if (const auto toc = DiscOf(*r)) {
        space.sectorsPerCluster = 1;
        space.bytesPerSector = 2048;
        // Example: a lead-out of 20150 gives 20150 clusters and 41,267,200 bytes; the free space
        // stays 0.
        space.totalClusters = std::uint32_t(toc->leadout);
        space.totalBytes = std::uint64_t(toc->leadout) * 2048;
        return space;
    }
    if (!IsSystemRoot(*r)) return std::nullopt;
    struct statvfs vfs {};
    if (::statvfs("/", &vfs) != 0 || vfs.f_frsize == 0) return std::nullopt;
    space.bytesPerSector = 512;
    // Clusters are counted in 512-byte sectors, so an f_frsize of 4096 gives 8 sectors a cluster.
    space.sectorsPerCluster = std::uint32_t(std::max<unsigned long>(1, vfs.f_frsize / 512));
    space.freeClusters = Clamp32(vfs.f_bavail);
    space.totalClusters = Clamp32(vfs.f_blocks);
    space.freeBytes = std::uint64_t(vfs.f_bavail) * vfs.f_frsize;
    space.totalBytes = std::uint64_t(vfs.f_blocks) * vfs.f_frsize;
    return space;
}

std::optional<VolumeInformation> GetVolumeInformation(std::string_view root) {
    const auto r = FindRoot(root);
    if (!r) return std::nullopt;
    VolumeInformation info;
    if (const auto toc = DiscOf(*r)) {
        info.name = "Audio CD";
        info.fileSystem = "CDFS";
        // A serial number of the disc: its track starts and lead-out folded together.
        std::uint32_t serial = 0;
        // Each track's start and number are folded in with a factor of 31, and the lead-out is
        // folded in last.
        for (const auto& t : toc->tracks) serial = serial * 31 + std::uint32_t(t.start) + std::uint32_t(t.number);
        info.serial = serial * 31 + std::uint32_t(toc->leadout);
        info.maxComponentLength = 221;
        return info;
    }
    if (!IsSystemRoot(*r)) return std::nullopt;
    struct statvfs vfs {};
    if (::statvfs("/", &vfs) != 0) return std::nullopt;
    info.fileSystem = RootFileSystem();
    info.serial = std::uint32_t(vfs.f_fsid);
    info.maxComponentLength = std::uint32_t(vfs.f_namemax);
    // The bits are case-sensitive search, case preserved and Unicode names.
    info.flags = 1 | 2 | 4;
    return info;
}

bool CanListRoot(std::string_view root) {
    const auto r = FindRoot(root);
    if (!r) return false;
    // A CD root can be listed only while DiscOf finds a table of contents; any other root only
    // when it is the system root.
    if (r->type == kDriveCdRom) return DiscOf(*r).has_value();
    return IsSystemRoot(*r);
}

}  // namespace platform
