#pragma once
// clsDrive: one drive root and what the system's drive and volume calls answer about it. Every
// property makes its call afresh with the current Drive; the members keep the results of the
// last call of their kind. Flags are -1 for true and 0 for false.
//
// Formatting a drive and writing its volume label are not offered: they destroy data and no
// program of the suite uses them.

#include <cstdint>
#include <optional>
#include <string>

namespace vinoreo {

class clsDrive {
public:
    std::int32_t SectorByte();     // bytes per sector
    std::int32_t ClusterSector();  // sectors per cluster
    // Free and total bytes of the drive's volume, counted in 64 bits.
    double FreeSpace();
    double AllSpace();
    // 1 no root directory, 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk; 0 otherwise.
    std::int32_t MediaType();

    const std::string& Drive() const { return drive_; }
    // A text ending in ":\" is kept as it is; any other text gets ":\" and is upper-cased, so
    // "e" becomes the root of drive E.
    void SetDrive(const std::string& text);

    std::string Volume();      // the volume name
    std::string FileSystem();  // the file system's name
    std::int32_t MaxFileName();
    std::int32_t VolSerial();
    // -1 when the root's directory can be listed now.
    std::int16_t MediaCondition();
    // -1 when the system lists the drive's root.
    std::int16_t Enabled();

    // Bits of the file system flags of the last volume query (no call of their own).
    std::int16_t ACLs() const { return Flag(8); }
    std::int16_t Unicode() const { return Flag(4); }
    std::int16_t FileCompress() const { return Flag(16); }
    std::int16_t VolCompress() const { return Flag(32768); }
    std::int16_t CaseSensitive() const { return Flag(1); }
    // True when set, otherwise an empty value.
    std::optional<bool> CasePreserved() const;

private:
    void ReadFreeSpace();
    void ReadVolume();
    std::int16_t Flag(std::uint32_t bit) const { return (fileSystemFlags_ & bit) ? -1 : 0; }

    std::string drive_;
    std::uint32_t sectorsPerCluster_ = 0, bytesPerSector_ = 0, freeClusters_ = 0, totalClusters_ = 0;
    std::uint64_t freeBytes_ = 0, totalBytes_ = 0;
    std::string volumeName_, fileSystemName_;
    std::uint32_t volumeSerial_ = 0, maxComponentLength_ = 0, fileSystemFlags_ = 0;
};

}  // namespace vinoreo
