// CD audio through a real PulseAudio server (scripts/with-sound.sh gives a private one): how
// long after "play" the server plays the first sector, and what streaming a disc costs in CPU
// time, beside paplay streaming the same sound (the anchor, measured in the same run). Without
// a server these report an error.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

#include "platform/cd/cd.h"
#include "platform/sound/mci.h"
#include "platform/sound/sink.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

const std::filesystem::path kDemo = std::filesystem::path(SUITE_BINARY_DIR) / "suite/discs/demo.cue";

SoundSink* LiveSink() {
    static std::unique_ptr<SoundSink> sink = ConnectPulseSink(kPulseConnectTimeout);
    return sink.get();
}

std::string Send(const std::string& command) {
    std::array<char, 64> reply{};
    mciSendString(command, reply);
    return MciReplyText(reply);
}

bool OpenDemo(benchmark::State& state) {
    SoundSink* live = LiveSink();
    if (!live) {
        state.SkipWithError("no sound server");
        return false;
    }
    SetSoundSink(live);
    cd::SetCdDrives(std::vector<cd::DrivePtr>{cd::OpenImageDrive(kDemo)});
    Send("open cdaudio");
    Send("set cdaudio time format tmsf");
    return true;
}

void CloseDemo() {
    Send("close cdaudio");
    cd::SetCdDrives(std::nullopt);
    SetSoundSink(nullptr);
}

double CpuSeconds(const rusage& u) {
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// From "play" until the server plays: the position, which the server's clock drives, leaves
// the start of the track.
void BM_CdPlayToSound(benchmark::State& state) {
    if (!OpenDemo(state)) return;
    for (auto _ : state) {
        const auto start = Steady::now();
        Send("play cdaudio from 2");
        while (Send("status cdaudio position") == "02:00:00:00" && Steady::now() - start < 2s)
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - start).count());
        Send("stop cdaudio");
    }
    CloseDemo();
}
BENCHMARK(BM_CdPlayToSound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Ten seconds of the disc playing, the program polling its position five times a second as
// the CD player does: the process's CPU time against the wall clock, in percent of one core.
void BM_CdStreamCpu(benchmark::State& state) {
    if (!OpenDemo(state)) return;
    double percent = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        const auto start = Steady::now();
        Send("play cdaudio from 1");
        while (Steady::now() - start < 10s) {
            std::this_thread::sleep_for(200ms);
            benchmark::DoNotOptimize(Send("status cdaudio position"));
        }
        Send("stop cdaudio");
        ::getrusage(RUSAGE_SELF, &after);
        const double wall = std::chrono::duration<double>(Steady::now() - start).count();
        percent = 100 * (CpuSeconds(after) - CpuSeconds(before)) / wall;
    }
    state.counters["cpu_percent"] = percent;
    CloseDemo();
}
BENCHMARK(BM_CdStreamCpu)->Unit(benchmark::kSecond)->Iterations(1);

// The anchor: paplay streaming the demo disc's samples for ten seconds, its own CPU time.
void BM_PaplayStreamCpu(benchmark::State& state) {
    if (!LiveSink()) {
        state.SkipWithError("no sound server");
        return;
    }
    const std::string bin = (kDemo.parent_path() / "demo.bin").string();
    double percent = 0;
    for (auto _ : state) {
        const auto start = Steady::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execlp("paplay", "paplay", "--raw", "--format=s16le", "--rate=44100", "--channels=2", bin.c_str(),
                     (char*)nullptr);
            ::_exit(127);
        }
        std::this_thread::sleep_for(10s);
        ::kill(pid, SIGTERM);
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        const double wall = std::chrono::duration<double>(Steady::now() - start).count();
        percent = 100 * CpuSeconds(usage) / wall;
    }
    state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_PaplayStreamCpu)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
