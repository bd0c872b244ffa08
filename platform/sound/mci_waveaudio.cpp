// Device type waveaudio: one WAV file per open device, played on the current sound sink on the
// device's own channel ("mci:<alias>"), so it may sound together with the simple sound call.
//
//   open "<path>" type waveaudio alias <name>   reads the whole file; fails when it is missing
//                                               or cannot be played
//   play <name>        starts the sound from its beginning (nothing when it already plays)
//   status <name> mode "playing" while it sounds, "stopped" before play and after the end
//   stop <name>        cuts it; the device stays open
//   close <name>       cuts it and frees the alias

#include "platform/sound/mci_waveaudio.h"

#include <algorithm>
#include <variant>

#include "platform/sound/sink.h"
#include "platform/time/clock.h"

namespace platform {

namespace {

class WaveDevice final : public MciDevice {
public:
    WaveDevice(SharedSound sound, std::string alias, std::string path)
        : sound_(std::move(sound)), channel_(MciChannel(alias)), path_(std::move(path)) {}
    ~WaveDevice() override { Cut(); }

    std::uint32_t Execute(const MciCommand& cmd, std::string& reply) override {
        if (cmd.verb == "close") {
            Cut();
            return kMciOk;
        }
        if (cmd.verb == "play") {
            if (!cmd.args.empty()) return kMciUnknownKeyword;
            if (IsPlaying()) return kMciOk;
            SoundSink& sink = CurrentSoundSink();
            const SoundId id = sink.Start(sound_, channel_, path_);
            if (id == 0) return kMciOutputFailed;
            sink_ = &sink;
            id_ = id;
            startMs_ = CurrentClock().MonotonicMs();
            return kMciOk;
        }
        if (cmd.verb == "stop") {
            if (!cmd.args.empty()) return kMciUnknownKeyword;
            Cut();
            return kMciOk;
        }
        if (cmd.verb == "status") {
            if (cmd.args.empty()) return kMciMissingParameter;
            if (cmd.args.size() > 1 || !MciKeywordIs(cmd.args[0], "mode")) return kMciUnknownKeyword;
            reply = IsPlaying() ? "playing" : "stopped";
            return kMciOk;
        }
        return kMciUnsupported;
    }

    std::optional<std::int64_t> RemainingMs() const override {
        if (!IsPlaying()) return std::nullopt;
        return std::max<std::int64_t>(0, startMs_ + sound_->DurationMs() - CurrentClock().MonotonicMs());
    }

private:
    // Our sound, if it still plays on the sink in use (a replaced sink is never called again).
    bool IsPlaying() const {
        return id_ != 0 && sink_ == &CurrentSoundSink() && sink_->IsPlaying(id_);
    }
    void Cut() {
        if (id_ != 0 && sink_ == &CurrentSoundSink()) sink_->Stop(id_);
        id_ = 0;
        sink_ = nullptr;
    }

    SharedSound sound_;
    std::string channel_;
    std::string path_;
    SoundSink* sink_ = nullptr;
    SoundId id_ = 0;
    std::int64_t startMs_ = 0;
};

class WaveAudioDriver final : public MciDriver {
public:
    std::string_view Type() const override { return "waveaudio"; }

    std::unique_ptr<MciDevice> Open(const MciOpenRequest& request, std::uint32_t& error) override {
        if (!request.extra.empty()) {
            error = kMciUnknownKeyword;
            return nullptr;
        }
        WavResult result = ReadWavFile(std::filesystem::path(request.element));
        if (auto* failure = std::get_if<WavError>(&result)) {
            error = *failure == WavError::FileNotFound ? kMciFileNotFound : kMciUnplayableFile;
            return nullptr;
        }
        auto sound = std::make_shared<const WavSound>(std::move(std::get<WavSound>(result)));
        error = kMciOk;
        return std::make_unique<WaveDevice>(std::move(sound), request.alias, request.element);
    }
};

}  // namespace

std::shared_ptr<MciDriver> MakeWaveAudioDriver() { return std::make_shared<WaveAudioDriver>(); }

}  // namespace platform
