/*
 * Implements a scripted CD drive. Its disc, tray, failure switches and counters all sit behind one
 * mutex, so a test can script the drive while a player reads from it. Insert, Remove and the Set
 * calls change that state, and Status, ReadToc, the tray calls and ReadAudio answer from it.
 * ReadAudio fills every frame of a sector with that sector's number, which SectorOfFrame decodes
 * again.
 */
#include "platform/cd/simulated_drive.h"

#include <cstring>

namespace platform::cd {

// Tracks are numbered from 1, and each one starts where the one before it ends. Lengths {100, 200}
// give starts 0 and 100 and a lead-out of 300.
SimulatedDisc SimulatedDisc::WithTrackLengths(const std::vector<std::int32_t>& sectors) {
    SimulatedDisc disc;
    std::int32_t at = 0;
    int number = 1;
    for (std::int32_t length : sectors) {
        disc.toc.tracks.push_back({number++, at, true});
        at += length;
    }
    disc.toc.leadout = at;
    return disc;
}

SimulatedDrive::SimulatedDrive(std::string name) : name_(std::move(name)) {}

void SimulatedDrive::Insert(SimulatedDisc disc) {
    std::lock_guard lock(mutex_);
    disc_ = std::move(disc);
    trayOpen_ = false;
}

void SimulatedDrive::Remove() {
    std::lock_guard lock(mutex_);
    disc_.reset();
    trayOpen_ = false;
}

void SimulatedDrive::SetTrayOpenByHand(bool open) {
    std::lock_guard lock(mutex_);
    trayOpen_ = open;
}

void SimulatedDrive::SetTrayStuck(bool stuck) {
    std::lock_guard lock(mutex_);
    stuck_ = stuck;
}

void SimulatedDrive::SetCanEject(bool canEject) {
    std::lock_guard lock(mutex_);
    canEject_ = canEject;
}

void SimulatedDrive::SetUnreadable(std::int32_t from, std::int32_t to) {
    std::lock_guard lock(mutex_);
    badFrom_ = from;
    badTo_ = to;
}

int SimulatedDrive::TrayOpens() const {
    std::lock_guard lock(mutex_);
    return opens_;
}
int SimulatedDrive::TrayCloses() const {
    std::lock_guard lock(mutex_);
    return closes_;
}
std::int64_t SimulatedDrive::SectorsRead() const {
    std::lock_guard lock(mutex_);
    return sectorsRead_;
}

// Bytes 0–1 hold the low 15 bits and bytes 2–3 the rest, both little-endian. For 40000 the frame
// is 0x40 0x1C 0x01 0x00: low is 7232, high is 1, and 7232 | (1 << 15) is 40000.
std::int32_t SimulatedDrive::SectorOfFrame(const std::uint8_t* frame) {
    const std::int32_t low = frame[0] | (frame[1] << 8);
    const std::int32_t high = frame[2] | (frame[3] << 8);
    return low | (high << 15);
}

DriveStatus SimulatedDrive::Status() {
    std::lock_guard lock(mutex_);
    if (trayOpen_) return DriveStatus::TrayOpen;
    return disc_ ? DriveStatus::Ready : DriveStatus::NoDisc;
}

std::optional<Toc> SimulatedDrive::ReadToc() {
    std::lock_guard lock(mutex_);
    if (trayOpen_ || !disc_) return std::nullopt;
    return disc_->toc;
}

bool SimulatedDrive::CanEject() {
    std::lock_guard lock(mutex_);
    return canEject_;
}

bool SimulatedDrive::OpenTray() {
    std::lock_guard lock(mutex_);
    // A refused open leaves the tray closed and is not counted in TrayOpens.
    if (stuck_ || !canEject_) return false;
    trayOpen_ = true;
    ++opens_;
    return true;
}

bool SimulatedDrive::CloseTray() {
    std::lock_guard lock(mutex_);
    trayOpen_ = false;
    ++closes_;
    return true;
}

ReadResult SimulatedDrive::ReadAudio(std::int32_t lsn, int count, std::span<std::uint8_t> out) {
    std::lock_guard lock(mutex_);
    if (trayOpen_ || !disc_) return ReadResult::NoDisc;
    // A zero count succeeds before the range check, so lsn 70000 on a 300-sector disc returns Ok.
    if (count <= 0) return ReadResult::Ok;
    if (lsn < 0 || lsn + count > disc_->toc.leadout || out.size() < std::size_t(count) * kBytesPerSector)
        return ReadResult::ReadError;
    // This tests whether [lsn, lsn + count) overlaps [badFrom_, badTo_). With [120, 130), reading
    // 119 for 2 sectors fails and reading 130 succeeds; the default empty range never matches.
    if (lsn < badTo_ && lsn + count > badFrom_) return ReadResult::ReadError;
    std::uint8_t* p = out.data();
    for (int s = 0; s < count; ++s) {
        const std::int32_t n = lsn + s;
        const std::uint8_t frame[4] = {std::uint8_t(n & 0xff), std::uint8_t((n >> 8) & 0x7f),
                                       std::uint8_t((n >> 15) & 0xff), std::uint8_t((n >> 23) & 0xff)};
        for (int f = 0; f < kFramesPerSector; ++f, p += 4) std::memcpy(p, frame, 4);
    }
    sectorsRead_ += count;
    return ReadResult::Ok;
}

}  // namespace platform::cd
