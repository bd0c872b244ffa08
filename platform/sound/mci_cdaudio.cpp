// Device type cdaudio: the first drive of the CD drive list, played digitally through the
// sound sink on the channel "mci:<alias>".
//
//   open cdaudio [alias <name>] [shareable]
//   status cdaudio mode | media present | number of tracks | length | position
//                  | position track <n> | current track
//   set cdaudio time format msf | tmsf        set cdaudio door open | door closed
//   seek cdaudio to <position>                 play cdaudio [from <position>] [to <position>]
//   pause cdaudio    stop cdaudio    close cdaudio    capability cdaudio can eject
//
// Any command may end in "wait". Positions and replies follow the time format (msf at open):
// msf "mm:ss:ff" counts the disc's clock, where the first sector is 00:02:00; tmsf
// "tt:mm:ss:ff" counts within a track. "status length" is "mm:ss:ff" in both: the disc's
// playing length from the start of its first track, so that the disc ends at the start of
// track 1 plus the length. A play ends at its "to" (or the disc's end), in mode "stopped",
// standing there; "play" without "from" goes on from where the device stands. Data tracks never
// sound: a play that starts in one starts at the next audio track, and one that reaches one
// goes on at the next audio track, or ends stopped at the play's end when none follows.
// Modes: "playing", "paused", "stopped", "open" (tray open), "not ready" (no disc).
//
// While no device of the type is open, the status, capability and door commands answer for
// the first drive as a device that has just been opened would.

#include "platform/sound/mci_cdaudio.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sound/sink.h"
#include "platform/sound/stream.h"

namespace platform {

namespace {

using cd::DrivePtr;
using cd::DriveStatus;
using cd::Toc;

constexpr int kSectorsPerBatch = 8;  // 107 ms of sound per drive read

// Sectors [from, to) of the disc, all of audio tracks.
struct Run {
    std::int32_t from, to;
};
using Runs = std::vector<Run>;

// What a play over [from, to) sounds: the sectors of its audio tracks in order. Data tracks
// are left out, as a CD player skips them.
Runs AudioRuns(const Toc& toc, std::int32_t from, std::int32_t to) {
    Runs runs;
    for (const cd::TocTrack& t : toc.tracks) {
        if (!t.audio) continue;
        const std::int32_t a = std::max(from, t.start), b = std::min(to, toc.TrackEnd(t.number));
        if (a >= b) continue;
        if (!runs.empty() && runs.back().to == a) runs.back().to = b;
        else runs.push_back({a, b});
    }
    return runs;
}

// The sector `played` sectors into the runs; `end` once they are all played.
std::int32_t SectorInRuns(const Runs& runs, std::int64_t played, std::int32_t end) {
    for (const Run& r : runs) {
        if (played < r.to - r.from) return r.from + std::int32_t(played);
        played -= r.to - r.from;
    }
    return end;
}

// Reads the runs of a play as 44.1 kHz stereo PCM, from `played` sectors into them. A sector
// that cannot be read sounds as silence; a drive that lost its disc ends the sound.
class CdSource final : public PcmSource {
public:
    CdSource(DrivePtr drive, Runs runs, std::int64_t played)
        : drive_(std::move(drive)), runs_(std::move(runs)), played_(played),
          buffer_(std::size_t(kSectorsPerBatch) * cd::kBytesPerSector) {}

    WavFormat Format() const override { return {2, cd::kAudioRate, 16}; }

    std::size_t Read(std::span<std::uint8_t> out) override {
        std::size_t written = 0;
        while (written < out.size()) {
            if (at_ == filled_ && !Fill()) break;
            const std::size_t n = std::min(out.size() - written, filled_ - at_);
            std::memcpy(out.data() + written, buffer_.data() + at_, n);
            at_ += n;
            written += n;
        }
        return written;
    }

private:
    bool Fill() {
        at_ = filled_ = 0;
        if (gone_) return false;
        // The run holding the next sector, and how much of it is left.
        std::int64_t skip = played_;
        const Run* run = nullptr;
        for (const Run& r : runs_) {
            if (skip < r.to - r.from) {
                run = &r;
                break;
            }
            skip -= r.to - r.from;
        }
        if (!run) return false;
        const std::int32_t next = run->from + std::int32_t(skip);
        const int count = std::min<std::int32_t>(kSectorsPerBatch, run->to - next);
        cd::ReadResult r = drive_->ReadAudio(next, count, buffer_);
        if (r == cd::ReadResult::ReadError) {
            // Sector by sector, so only the bad ones are silent.
            for (int i = 0; i < count && r != cd::ReadResult::NoDisc; ++i) {
                std::span<std::uint8_t> sector(buffer_.data() + std::size_t(i) * cd::kBytesPerSector,
                                               cd::kBytesPerSector);
                r = drive_->ReadAudio(next + i, 1, sector);
                if (r == cd::ReadResult::ReadError) std::fill(sector.begin(), sector.end(), 0);
            }
        }
        if (r == cd::ReadResult::NoDisc) {
            gone_ = true;
            return false;
        }
        played_ += count;
        filled_ = std::size_t(count) * cd::kBytesPerSector;
        return true;
    }

    DrivePtr drive_;
    Runs runs_;
    std::int64_t played_;
    std::vector<std::uint8_t> buffer_;
    std::size_t at_ = 0, filled_ = 0;
    bool gone_ = false;
};

bool IsDigits(std::string_view s) {
    return !s.empty() && s.size() <= 4 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int ToInt(std::string_view s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::string Two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// The words after the device, less a "wait" flag (given at most once, anywhere).
std::optional<std::vector<MciWord>> WithoutWait(const std::vector<MciWord>& args, bool& wait) {
    std::vector<MciWord> rest;
    wait = false;
    for (const MciWord& w : args) {
        if (MciKeywordIs(w, "wait")) {
            if (wait) return std::nullopt;
            wait = true;
        } else {
            rest.push_back(w);
        }
    }
    return rest;
}

bool Words(const std::vector<MciWord>& args, std::initializer_list<std::string_view> keywords) {
    if (args.size() != keywords.size()) return false;
    std::size_t i = 0;
    for (std::string_view k : keywords)
        if (!MciKeywordIs(args[i++], k)) return false;
    return true;
}

// One cdaudio device: a drive, the disc's table as last read, the time format, and the sound.
class CdAudio {
public:
    CdAudio(DrivePtr drive, std::string channel) : drive_(std::move(drive)), channel_(std::move(channel)) {}

    std::uint32_t Status(const std::vector<MciWord>& a, std::string& reply) {
        if (a.empty()) return kMciMissingParameter;
        if (Words(a, {"mode"})) {
            reply = Mode();
            return kMciOk;
        }
        if (Words(a, {"media", "present"})) {
            reply = Refresh() ? "true" : "false";
            return kMciOk;
        }
        const bool numberOfTracks = Words(a, {"number", "of", "tracks"});
        const bool length = Words(a, {"length"});
        const bool position = Words(a, {"position"});
        const bool currentTrack = Words(a, {"current", "track"});
        const bool positionTrack = a.size() == 3 && MciKeywordIs(a[0], "position") && MciKeywordIs(a[1], "track");
        if (a.size() == 2 && MciKeywordIs(a[0], "position") && MciKeywordIs(a[1], "track"))
            return kMciMissingParameter;
        if (!numberOfTracks && !length && !position && !currentTrack && !positionTrack)
            return kMciUnknownKeyword;
        if (!Refresh()) return kMciDeviceNotReady;
        const Toc& toc = *toc_;
        if (numberOfTracks) {
            reply = std::to_string(toc.tracks.size());
            return kMciOk;
        }
        if (length) {
            reply = FormatMsf(toc.tracks.empty() ? 0 : toc.leadout - toc.tracks.front().start);
            return kMciOk;
        }
        if (toc.tracks.empty()) return kMciDeviceNotReady;
        if (positionTrack) {
            if (!IsDigits(a[2].text)) return kMciOutOfRange;
            const cd::TocTrack* t = toc.Track(ToInt(a[2].text));
            if (!t) return kMciOutOfRange;
            reply = tmsf_ ? Two(t->number) + ":00:00:00" : FormatMsf(t->start + cd::kPregapSectors);
            return kMciOk;
        }
        const std::int32_t at = PositionNow();
        if (currentTrack) {
            reply = std::to_string(toc.TrackAt(at));
            return kMciOk;
        }
        reply = FormatPosition(at);
        return kMciOk;
    }

    std::uint32_t Set(const std::vector<MciWord>& a) {
        if (a.empty()) return kMciMissingParameter;
        if (a.size() == 3 && MciKeywordIs(a[0], "time") && MciKeywordIs(a[1], "format")) {
            if (MciKeywordIs(a[2], "msf")) tmsf_ = false;
            else if (MciKeywordIs(a[2], "tmsf")) tmsf_ = true;
            else return kMciOutOfRange;
            return kMciOk;
        }
        if (a.size() == 2 && MciKeywordIs(a[0], "time") && MciKeywordIs(a[1], "format"))
            return kMciMissingParameter;
        if (Words(a, {"door", "open"})) return DoorOpen();
        if (Words(a, {"door", "closed"})) return DoorClosed();
        return kMciUnknownKeyword;
    }

    std::uint32_t Capability(const std::vector<MciWord>& a, std::string& reply) {
        if (a.empty()) return kMciMissingParameter;
        if (!Words(a, {"can", "eject"})) return kMciUnknownKeyword;
        reply = drive_->CanEject() ? "true" : "false";
        return kMciOk;
    }

    std::uint32_t DoorOpen() {
        if (!drive_->CanEject()) return kMciUnsupported;
        StopSound();
        if (!drive_->OpenTray()) return kMciHardware;
        toc_.reset();
        return kMciOk;
    }
    std::uint32_t DoorClosed() {
        if (!drive_->CanEject()) return kMciUnsupported;
        return drive_->CloseTray() ? kMciOk : kMciHardware;
    }

    std::uint32_t Seek(const std::vector<MciWord>& a) {
        if (a.empty()) return kMciMissingParameter;
        if (!MciKeywordIs(a[0], "to")) return kMciUnknownKeyword;
        if (a.size() < 2) return kMciMissingParameter;
        if (a.size() > 2) return kMciUnknownKeyword;
        if (!Refresh()) return kMciDeviceNotReady;
        if (toc_->tracks.empty()) return kMciDeviceNotReady;
        const auto to = Parse(a[1]);
        if (!to) return kMciOutOfRange;
        StopSound();
        position_ = *to;
        return kMciOk;
    }

    std::uint32_t Play(const std::vector<MciWord>& a) {
        std::optional<MciWord> from, to;
        for (std::size_t i = 0; i < a.size(); ++i) {
            std::optional<MciWord>* slot = nullptr;
            if (MciKeywordIs(a[i], "from")) slot = &from;
            else if (MciKeywordIs(a[i], "to")) slot = &to;
            else return kMciUnknownKeyword;
            if (slot->has_value()) return kMciDuplicateKeyword;
            if (i + 1 >= a.size()) return kMciMissingParameter;
            *slot = a[++i];
        }
        if (!Refresh()) return kMciDeviceNotReady;
        if (toc_->tracks.empty()) return kMciDeviceNotReady;
        std::int32_t start = PositionNow();
        std::int32_t end = toc_->leadout;
        if (from) {
            const auto p = Parse(*from);
            if (!p) return kMciOutOfRange;
            start = *p;
        }
        if (to) {
            const auto p = Parse(*to);
            if (!p || *p <= start) return kMciOutOfRange;
            end = *p;
        }
        StopSound();
        // A play that starts in a data track starts at the next audio track; one that reaches
        // a data track goes on at the next audio track, or ends at its end.
        Runs runs = AudioRuns(*toc_, start, end);
        position_ = runs.empty() ? std::max(start, end) : runs.front().from;
        if (runs.empty()) return kMciOk;  // nothing to play: at the end already
        end_ = end;
        runs_ = runs;
        DrivePtr drive = drive_;
        stream_ = std::make_unique<SoundStream>(
            [drive, runs](std::int64_t frame) -> SharedSource {
                return std::make_shared<CdSource>(drive, runs, frame / cd::kFramesPerSector);
            },
            channel_, drive_->Name());
        if (!stream_->Play(0)) {
            stream_.reset();
            return kMciOutputFailed;
        }
        return kMciOk;
    }

    std::uint32_t Pause(const std::vector<MciWord>& a) {
        if (!a.empty()) return kMciUnknownKeyword;
        if (!Refresh()) return kMciDeviceNotReady;
        if (stream_) stream_->Pause();
        return kMciOk;
    }

    std::uint32_t Stop(const std::vector<MciWord>& a) {
        if (!a.empty()) return kMciUnknownKeyword;
        Refresh();
        StopSound();
        return kMciOk;
    }

    void StopSound() {
        if (!stream_) return;
        position_ = SoundPosition();
        stream_.reset();
    }

private:
    // Reads the drive's state; true with a disc whose table is known. A disc that went away
    // takes the sound and the position with it.
    bool Refresh() {
        const DriveStatus status = drive_->Status();
        status_ = status;
        if (status != DriveStatus::Ready) {
            Forget();
            return false;
        }
        if (!toc_) {
            toc_ = drive_->ReadToc();
            if (!toc_) {
                status_ = DriveStatus::NoDisc;
                return false;
            }
            position_ = toc_->tracks.empty() ? 0 : toc_->tracks.front().start;
        }
        return true;
    }
    void Forget() {
        stream_.reset();
        toc_.reset();
        position_ = 0;
    }

    std::string Mode() {
        const bool disc = Refresh();
        if (status_ == DriveStatus::TrayOpen) return "open";
        if (!disc) return "not ready";
        if (!stream_) return "stopped";
        switch (stream_->GetState()) {
            case SoundStream::State::Playing: return "playing";
            case SoundStream::State::Paused: return "paused";
            case SoundStream::State::Stopped: break;
        }
        return "stopped";
    }

    std::int32_t SoundPosition() {
        return SectorInRuns(runs_, stream_->Position() / cd::kFramesPerSector, end_);
    }
    std::int32_t PositionNow() {
        if (stream_) position_ = SoundPosition();
        return position_;
    }

    std::string FormatPosition(std::int32_t lsn) const {
        if (!tmsf_) return FormatMsf(lsn + cd::kPregapSectors);
        const Toc& toc = *toc_;
        const int track = std::max(toc.TrackAt(lsn), toc.FirstTrack());
        const std::int32_t within = std::max(0, lsn - toc.Track(track)->start);
        return Two(track) + ":" + FormatMsf(within);
    }

    std::optional<std::int32_t> Parse(const MciWord& w) const {
        return ParseCdPosition(w.text, tmsf_, *toc_);
    }

    DrivePtr drive_;
    std::string channel_;
    DriveStatus status_ = DriveStatus::NoDisc;
    std::optional<Toc> toc_;
    bool tmsf_ = false;
    std::int32_t position_ = 0;
    std::int32_t end_ = 0;
    Runs runs_;  // what the sound plays, its frames counted from the start of the first run
    std::unique_ptr<SoundStream> stream_;
};

// Runs one command on a device; the verbs that a closed device also takes are marked.
std::uint32_t Run(CdAudio& dev, const MciCommand& cmd, std::string& reply, bool opened) {
    bool wait = false;
    const auto args = WithoutWait(cmd.args, wait);
    if (!args) return kMciDuplicateKeyword;
    if (cmd.verb == "status") return dev.Status(*args, reply);
    if (cmd.verb == "capability") return dev.Capability(*args, reply);
    if (cmd.verb == "set") {
        const bool door = !args->empty() && MciKeywordIs((*args)[0], "door");
        if (!opened && !door) return kMciUnknownAlias;
        return dev.Set(*args);
    }
    if (!opened) return kMciUnknownAlias;
    if (cmd.verb == "play") return dev.Play(*args);
    if (cmd.verb == "seek") return dev.Seek(*args);
    if (cmd.verb == "pause") return dev.Pause(*args);
    if (cmd.verb == "stop") return dev.Stop(*args);
    if (cmd.verb == "close") {
        dev.StopSound();
        return kMciOk;
    }
    return kMciUnsupported;
}

class CdAudioDevice final : public MciDevice {
public:
    CdAudioDevice(DrivePtr drive, std::string channel) : dev_(std::move(drive), std::move(channel)) {}
    std::uint32_t Execute(const MciCommand& cmd, std::string& reply) override {
        return Run(dev_, cmd, reply, true);
    }

private:
    CdAudio dev_;
};

DrivePtr FirstDrive() {
    const auto drives = cd::CdDrives();
    return drives.empty() ? nullptr : drives.front();
}

class CdAudioDriver final : public MciDriver {
public:
    std::string_view Type() const override { return "cdaudio"; }

    std::unique_ptr<MciDevice> Open(const MciOpenRequest& request, std::uint32_t& error) override {
        for (const MciWord& w : request.extra) {
            if (!MciKeywordIs(w, "shareable") && !MciKeywordIs(w, "wait")) {
                error = kMciUnknownKeyword;
                return nullptr;
            }
        }
        // "open cdaudio" or "open cdaudio alias <name>"; no other element names a drive.
        if (!MciKeywordIs(MciWord{request.element, false}, "cdaudio")) {
            error = kMciUnknownDeviceType;
            return nullptr;
        }
        DrivePtr drive = FirstDrive();
        if (!drive) {
            error = kMciDeviceNotReady;
            return nullptr;
        }
        error = kMciOk;
        return std::make_unique<CdAudioDevice>(std::move(drive), MciChannel(request.alias));
    }

    std::optional<std::uint32_t> ExecuteUnopened(const MciCommand& cmd, std::string& reply) override {
        if (cmd.verb != "status" && cmd.verb != "capability" && cmd.verb != "set") return std::nullopt;
        DrivePtr drive = FirstDrive();
        if (!drive) return kMciDeviceNotReady;
        CdAudio dev(std::move(drive), MciChannel(cmd.device));
        const std::uint32_t result = Run(dev, cmd, reply, false);
        if (result == kMciUnknownAlias) return std::nullopt;
        return result;
    }
};

}  // namespace

std::string FormatMsf(std::int32_t sectors) {
    if (sectors < 0) sectors = 0;
    const int frames = sectors % cd::kSectorsPerSecond;
    const int seconds = sectors / cd::kSectorsPerSecond % 60;
    const int minutes = sectors / cd::kSectorsPerSecond / 60;
    return Two(minutes) + ":" + Two(seconds) + ":" + Two(frames);
}

std::optional<std::int32_t> ParseCdPosition(std::string_view text, bool tmsf, const Toc& toc) {
    if (toc.tracks.empty()) return std::nullopt;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(':', start);
        fields.push_back(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    const std::size_t maxFields = tmsf ? 4 : 3;
    if (fields.size() > maxFields) return std::nullopt;
    for (std::string_view f : fields)
        if (!IsDigits(f)) return std::nullopt;
    int v[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < fields.size(); ++i) v[i] = ToInt(fields[i]);
    std::int32_t lsn;
    if (tmsf) {
        const cd::TocTrack* track = toc.Track(v[0]);
        if (!track || v[2] > 59 || v[3] >= cd::kSectorsPerSecond) return std::nullopt;
        lsn = track->start + (v[1] * 60 + v[2]) * cd::kSectorsPerSecond + v[3];
    } else {
        if (v[1] > 59 || v[2] >= cd::kSectorsPerSecond) return std::nullopt;
        lsn = (v[0] * 60 + v[1]) * cd::kSectorsPerSecond + v[2] - cd::kPregapSectors;
    }
    if (lsn < toc.tracks.front().start || lsn > toc.leadout) return std::nullopt;
    return lsn;
}

std::shared_ptr<MciDriver> MakeCdAudioDriver() { return std::make_shared<CdAudioDriver>(); }

}  // namespace platform
