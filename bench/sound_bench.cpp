// Sound: the command round trip of a voice (open, play, status, stop, close) without the sound
// itself, the delay from an asynchronous play call to the first samples reaching the sound
// server, and WAV reading. The live-sink benchmarks need a server (scripts/with-sound.sh gives
// a private PulseAudio one, scripts/with-pipewire.sh a private PipeWire one); without one they
// report an error and the others still run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/sound/mci.h"
#include "platform/sound/simple_sound.h"
#include "platform/sound/sink.h"
#include "platform/sound/wav.h"

namespace {

using namespace platform;

// A 2-second voice of the size the suite's voices have, written once.
const std::string& VoiceFile() {
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() /
                       ("sound-bench-" + std::to_string(::getpid()) + ".wav");
        const auto bytes = EncodeWav(MakeTone({1, 22050, 16}, 440, 2000));
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }();
    return path;
}

SoundSink* LiveSink() {
    static std::unique_ptr<SoundSink> sink = ConnectPulseSink(kPulseConnectTimeout);
    return sink.get();
}

void RoundTrip(benchmark::State& state) {
    const std::string open = "open \"" + VoiceFile() + "\" type waveaudio alias wavefiles";
    std::array<char, 256> reply{};
    for (auto _ : state) {
        std::uint32_t r = mciSendString(open, reply);
        r |= mciSendString("play wavefiles", reply);
        r |= mciSendString("status wavefiles mode", reply);
        r |= mciSendString("stop wavefiles", reply);
        r |= mciSendString("close wavefiles", reply);
        if (r != 0) state.SkipWithError("a command failed");
        benchmark::DoNotOptimize(reply);
    }
}

void BM_MciRoundTrip_NullSink(benchmark::State& state) {
    NullSink sink;
    SetSoundSink(&sink);
    RoundTrip(state);
    SetSoundSink(nullptr);
}
BENCHMARK(BM_MciRoundTrip_NullSink)->Unit(benchmark::kMicrosecond);

void BM_MciRoundTrip_LiveSink(benchmark::State& state) {
    SoundSink* live = LiveSink();
    if (!live) {
        state.SkipWithError("no sound server");
        return;
    }
    SetSoundSink(live);
    RoundTrip(state);
    SetSoundSink(nullptr);
}
BENCHMARK(BM_MciRoundTrip_LiveSink)->Unit(benchmark::kMicrosecond);

// One status poll of a playing voice, as the polling loops send it.
void BM_MciStatusPoll_LiveSink(benchmark::State& state) {
    SoundSink* live = LiveSink();
    if (!live) {
        state.SkipWithError("no sound server");
        return;
    }
    SetSoundSink(live);
    std::array<char, 256> reply{};
    mciSendString("open \"" + VoiceFile() + "\" type waveaudio alias wavefiles", reply);
    mciSendString("play wavefiles", reply);
    for (auto _ : state) {
        mciSendString("status wavefiles mode", reply);
        benchmark::DoNotOptimize(reply);
    }
    mciSendString("close wavefiles", reply);
    SetSoundSink(nullptr);
}
BENCHMARK(BM_MciStatusPoll_LiveSink)->Unit(benchmark::kMicrosecond);

// From the asynchronous start of a sound until its first samples have been written to the
// server (the sink's part of an asynchronous play call; the file is already read).
void BM_StartToServer(benchmark::State& state) {
    SoundSink* live = LiveSink();
    if (!live) {
        state.SkipWithError("no sound server");
        return;
    }
    const auto sound = std::make_shared<const WavSound>(std::get<WavSound>(ReadWavFile(VoiceFile())));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const SoundId id = live->Start(sound, "bench", "voice");
        if (id == 0) {
            state.SkipWithError("the server refused the sound");
            return;
        }
        while (!live->HasReachedOutput(id) && live->IsPlaying(id)) std::this_thread::yield();
        const auto took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        live->Stop(id);
    }
}
BENCHMARK(BM_StartToServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// Forwards to the live sink and remembers the newest sound, so that the benchmark can watch the
// sound started inside a call.
class WatchingSink final : public SoundSink {
public:
    explicit WatchingSink(SoundSink& live) : live_(live) {}
    SoundId Start(SharedSound sound, std::string_view channel, std::string_view name) override {
        last = live_.Start(std::move(sound), channel, name);
        return last;
    }
    void Stop(SoundId id) override { live_.Stop(id); }
    bool IsPlaying(SoundId id) const override { return live_.IsPlaying(id); }
    void WaitUntilEnd(SoundId id) override { live_.WaitUntilEnd(id); }
    bool HasReachedOutput(SoundId id) const override { return live_.HasReachedOutput(id); }
    std::string_view Kind() const override { return live_.Kind(); }
    SoundId last = 0;

private:
    SoundSink& live_;
};

// From the asynchronous simple sound call (file read included) and from the "play" command of
// an open voice until the first samples have been written to the server.
void BM_AsyncCallToServer(benchmark::State& state) {
    SoundSink* live = LiveSink();
    if (!live) {
        state.SkipWithError("no sound server");
        return;
    }
    WatchingSink watch(*live);
    SetSoundSink(&watch);
    const bool viaCommand = state.range(0) == 1;
    std::array<char, 256> reply{};
    const std::string open = "open \"" + VoiceFile() + "\" type waveaudio alias wavefiles";
    for (auto _ : state) {
        if (viaCommand) mciSendString(open, reply);
        watch.last = 0;
        const auto start = std::chrono::steady_clock::now();
        if (viaCommand) mciSendString("play wavefiles", reply);
        else sndPlaySound(VoiceFile(), kSndAsync);
        const SoundId id = watch.last;
        if (id == 0) {
            state.SkipWithError("the server refused the sound");
            break;
        }
        while (!watch.HasReachedOutput(id) && watch.IsPlaying(id)) std::this_thread::yield();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (viaCommand) mciSendString("close wavefiles", reply);
        else StopSimpleSound();
    }
    SetSoundSink(nullptr);
}
BENCHMARK(BM_AsyncCallToServer)->ArgName("command")->Arg(0)->Arg(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ReadWavFile(benchmark::State& state) {
    for (auto _ : state) {
        auto r = ReadWavFile(VoiceFile());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(VoiceFile())));
}
BENCHMARK(BM_ReadWavFile)->Unit(benchmark::kMicrosecond);

}  // namespace
