#pragma once
// A CD drive for tests: a scripted disc, a tray, and failures (no disc, a table of contents
// without tracks, unreadable sectors, a tray that will not open). It keeps no time of its own:
// the sound sink plays what it reads on the Clock, so under a virtual clock a whole disc plays
// in milliseconds.
//
// Every sample of sector n carries n: the left channel holds n & 0x7fff, the right n >> 15, so
// a test that taps the played data can tell which sector it hears.

#include <mutex>
#include <string>

#include "platform/cd/cd.h"

namespace platform::cd {

struct SimulatedDisc {
    Toc toc;
    // Builds a disc of audio tracks with these lengths in sectors, track 1 at lsn 0.
    static SimulatedDisc WithTrackLengths(const std::vector<std::int32_t>& sectors);
};

class SimulatedDrive final : public CdDrive {
public:
    explicit SimulatedDrive(std::string name = "simulated");

    // The user puts a disc in and closes the tray; takes it out (tray closed, empty); opens
    // or closes the tray by hand.
    void Insert(SimulatedDisc disc);
    void Remove();
    void SetTrayOpenByHand(bool open);
    // Failures.
    void SetTrayStuck(bool stuck);            // OpenTray fails and the tray stays closed
    void SetCanEject(bool canEject);
    void SetUnreadable(std::int32_t from, std::int32_t to);  // sectors [from, to) fail to read
    // What happened.
    int TrayOpens() const;
    int TrayCloses() const;
    std::int64_t SectorsRead() const;

    // Decodes the sector number that a sample frame of this drive's data carries.
    static std::int32_t SectorOfFrame(const std::uint8_t* frame);

    std::string Name() const override { return name_; }
    bool IsImage() const override { return false; }
    DriveStatus Status() override;
    std::optional<Toc> ReadToc() override;
    bool CanEject() override;
    bool OpenTray() override;
    bool CloseTray() override;
    ReadResult ReadAudio(std::int32_t lsn, int count, std::span<std::uint8_t> out) override;

private:
    std::string name_;
    mutable std::mutex mutex_;
    std::optional<SimulatedDisc> disc_;
    bool trayOpen_ = false;
    bool stuck_ = false;
    bool canEject_ = true;
    std::int32_t badFrom_ = 0, badTo_ = 0;
    int opens_ = 0, closes_ = 0;
    std::int64_t sectorsRead_ = 0;
};

}  // namespace platform::cd
