// The savers' pacing and CPU on the real clock: runs a saver full-screen (as "/s") on the live
// backend, with the voices of the suite folder, for a number of passes of its story, and prints
// per pass how long it took against the pauses it asked for plus the voices it waited for, and
// the CPU it used (whole pass, and the stretches named below).
//
//   saver_pacing <codrixa|fikkaro|pestivo|kendrilo|carapino|yumorin> <passes> <suite folder>
//
// The sword saver has no scene loop: a pass there is one scene and the timer's pause after it,
// from the scene's first picture to the next scene's.
//
// Run it under a display and a sound server (scripts/with-desktop.sh, scripts/with-sound.sh).

#include <time.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/sound/wav.h"
#include "platform/time/clock.h"
#include "saver/frame/frame.h"
#include "saver/frame/scene.h"
#include "saver/scenes/carapino/scene.h"
#include "saver/scenes/codrixa/scene.h"
#include "saver/scenes/fikkaro/scene.h"
#include "saver/scenes/kendrilo/scene.h"
#include "saver/scenes/pestivo/scene.h"
#include "saver/scenes/yumorin/scene.h"
#include "voice/voice.h"

using saver_frame::SceneCall;
using Kind = SceneCall::Kind;

namespace {

double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}
double MainThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}
double WallMs() { return double(platform::CurrentClock().MonotonicMs()); }

std::int64_t VoiceMs(const std::string& file) {
    const auto r = platform::ReadWavFile(file);
    if (const auto* s = std::get_if<platform::WavSound>(&r)) return s->DurationMs();
    return 0;
}

// A stretch of a pass measured on its own: from the call that opens it to the one that closes it.
struct Stretch {
    double wall = 0, cpu = 0, mainCpu = 0;
    int count = 0;
};

struct Pass {
    double wallStart = 0, cpuStart = 0;
    std::int64_t pausedMs = 0;  // Sleep and Wait asked for
    std::int64_t voicesMs = 0;  // voices waited for without drawing
    std::map<std::string, Stretch> stretches;
    // open stretches: name -> (wall, cpu) at the start
    std::map<std::string, std::array<double, 3>> open;
    std::vector<double> dropPictures;  // the falling heroine's drop: when each picture began
    bool dropping = false;
    std::string lastVoice;        // the voice started last, until a poll finds it silent
    bool polling = false, drawn = false;
    double lastVoiceWall = 0;     // when the voice started last (the bath saver)
};

std::string g_saver;
int g_passes = 0;
std::vector<std::string> g_report;
Pass g_pass;
int g_done = 0;
bool g_inScene = false, g_slideNext = false, g_passOpen = false;  // the sword saver's scene and its cut

void Open(const std::string& name);
void Close(const std::string& name);
void PassBegins();
void PassEnds();
void Finish();

// The sword saver's passes and stretches: the slide (from its first picture to the pause after
// it), the fall (from its first step to the timer's new interval).
void ObserveSwordSaver(const SceneCall& c) {
    if (c.kind == Kind::Background && c.file.starts_with("picScreenBuffer") && !g_inScene) {
        if (g_passOpen) {
            PassEnds();
            if (++g_done == g_passes) Finish();
        }
        PassBegins();
        g_inScene = g_passOpen = true;
    }
    if (c.kind == Kind::PlayWave && c.file.ends_with("0452.wav")) g_slideNext = true;
    if (c.kind == Kind::Sprite && g_slideNext) {
        g_slideNext = false;
        Open("slide");
    }
    if (c.kind == Kind::Sleep && c.amount == 500) Close("slide");
    if (c.kind == Kind::PlayWave && c.amount == 0) g_pass.voicesMs += VoiceMs(c.file);
    // The fall's pauses on the real clock: from each Sleep to the call after it.
    if (g_pass.open.count("fall pause")) Close("fall pause");
    if (c.kind == Kind::Sleep && g_pass.open.count("fall")) Open("fall pause");
    if (c.kind == Kind::WindowCopy) Open("fall");
    if (c.kind == Kind::TimerInterval) {
        Close("fall");
        g_pass.pausedMs += c.amount;
        g_inScene = false;
    }
}

void Open(const std::string& name) {
    if (!g_pass.open.count(name)) g_pass.open[name] = {WallMs(), CpuMs(), MainThreadCpuMs()};
}
void Close(const std::string& name) {
    auto it = g_pass.open.find(name);
    if (it == g_pass.open.end()) return;
    auto& s = g_pass.stretches[name];
    s.wall += WallMs() - it->second[0];
    s.cpu += CpuMs() - it->second[1];
    s.mainCpu += MainThreadCpuMs() - it->second[2];
    ++s.count;
    g_pass.open.erase(it);
}

// Wall time from one call to the next, by the pair of kinds (where a picture's time goes).
const char* KindName(Kind k) {
    static const char* const names[] = {"Background", "ClearOffScreen", "Sprite", "Present", "WindowCopy",
                                        "Clear", "Sleep", "Wait", "PlayWave", "PlayVoice", "VoicePoll",
                                        "StopVoice", "Reseed", "TimerInterval"};
    return names[int(k)];
}
struct Step {
    double total = 0;
    int count = 0;
};
std::map<std::pair<Kind, Kind>, Step> g_steps;
std::optional<std::pair<Kind, double>> g_previous;

void Observe(const SceneCall& c) {
    if (g_saver == "kendrilo") ObserveSwordSaver(c);
    const double now = WallMs();
    if (g_previous && g_previous->first != Kind::Sleep && g_previous->first != Kind::Wait) {
        auto& step = g_steps[{g_previous->first, c.kind}];
        step.total += now - g_previous->second;
        ++step.count;
    }
    g_previous = {c.kind, now};
    if (c.kind == Kind::Sleep) g_pass.pausedMs += c.amount;
    if (c.kind == Kind::Wait) g_pass.pausedMs += std::int64_t(c.amount) * 100;
    // The falling heroine's entries: from their sound to the Wait after them.
    if (g_saver == "fikkaro") {
        if (c.kind == Kind::PlayWave && (c.file.ends_with("0499.wav") || c.file.ends_with("0507.wav")))
            Open("drop/bounce");
        if (c.kind == Kind::Wait && c.amount == 30) Close("drop/bounce");
        if (c.kind == Kind::PlayWave && c.file.ends_with("0499.wav")) g_pass.dropping = true;
        if (c.kind == Kind::Wait && c.amount == 30) g_pass.dropping = false;
        if (c.kind == Kind::Present && g_pass.dropping) g_pass.dropPictures.push_back(WallMs());
    }
    // A voice waited for: from the first poll after its start to the poll that finds it silent.
    // When nothing is drawn in between it is a voice wait, and the voice's length is part of the
    // expected pacing; a talking loop draws and is paced by its own pauses.
    // The bath saver draws while its voices play and waits for them later: the expected time of a
    // wait is what is left of its voice when the wait begins; a synchronous sound lasts its length.
    if (g_saver == "yumorin") {
        if (c.kind == Kind::PlayWave && c.amount == 0) g_pass.voicesMs += VoiceMs(c.file);
        if (c.kind == Kind::PlayVoice) {
            g_pass.lastVoice = c.file;
            g_pass.lastVoiceWall = now;
        }
        if (c.kind == Kind::VoicePoll && !g_pass.lastVoice.empty()) {
            const double left = g_pass.lastVoiceWall + double(VoiceMs(g_pass.lastVoice)) - now;
            if (left > 0) g_pass.voicesMs += std::int64_t(left + 0.5);
            g_pass.lastVoice.clear();
        }
        return;
    }
    if (c.kind == Kind::PlayVoice) {
        g_pass.lastVoice = c.file;
        g_pass.polling = g_pass.drawn = false;
    }
    if ((c.kind == Kind::Background || c.kind == Kind::Sprite || c.kind == Kind::ClearOffScreen) && g_pass.polling)
        g_pass.drawn = true;
    if (c.kind == Kind::VoicePoll && !g_pass.lastVoice.empty()) {
        if (!g_pass.polling) {
            g_pass.polling = true;
            Open("voice wait");
        }
        if (c.answer != true) {
            if (!g_pass.drawn) {
                g_pass.voicesMs += VoiceMs(g_pass.lastVoice);
                Close("voice wait");
            }
            g_pass.open.erase("voice wait");
            g_pass.lastVoice.clear();
        }
    }
}

void PassBegins() {
    g_pass = Pass{};
    g_pass.wallStart = WallMs();
    g_pass.cpuStart = CpuMs();
}

void PassEnds() {
    const double wall = WallMs() - g_pass.wallStart, cpu = CpuMs() - g_pass.cpuStart;
    const double expected = double(g_pass.pausedMs + g_pass.voicesMs);
    char line[512];
    std::snprintf(line, sizeof line,
                  "%s pass %d: %.0f ms (pauses %lld + voices %lld = %.0f ms, %+.2f%%), CPU %.0f ms = %.2f%% of a core",
                  g_saver.c_str(), g_done + 1, wall, (long long)g_pass.pausedMs, (long long)g_pass.voicesMs, expected,
                  (wall - expected) / expected * 100, cpu, cpu / wall * 100);
    g_report.push_back(line);
    if (g_pass.dropPictures.size() > 1) {
        const double drop = g_pass.dropPictures.back() - g_pass.dropPictures.front();
        std::snprintf(line, sizeof line, "  drop: %zu pictures, first to last %.0f ms (1080 asked for, %+.2f%%)",
                      g_pass.dropPictures.size(), drop, (drop - 1080) / 10.8);
        g_report.push_back(line);
    }
    for (const auto& [name, s] : g_pass.stretches) {
        std::snprintf(line, sizeof line, "  %s: %d, %.0f ms, CPU %.1f ms = %.2f%% of a core (main thread %.2f%%)",
                      name.c_str(), s.count, s.wall, s.cpu, s.wall > 0 ? s.cpu / s.wall * 100 : 0.0,
                      s.wall > 0 ? s.mainCpu / s.wall * 100 : 0.0);
        g_report.push_back(line);
    }
}

void Finish() {
    for (const auto& l : g_report) std::printf("%s\n", l.c_str());
    std::printf("wall time between calls (not after Sleep or Wait), all passes:\n");
    for (const auto& [kinds, step] : g_steps)
        if (step.count >= 10)
            std::printf("  %s -> %s: %d, average %.2f ms\n", KindName(kinds.first), KindName(kinds.second),
                        step.count, step.total / step.count);
    std::fflush(stdout);
    platform::End();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <codrixa|fikkaro|pestivo|kendrilo|carapino|yumorin> <passes> <suite folder>\n",
                     argv[0]);
        return 2;
    }
    g_saver = argv[1];
    g_passes = std::atoi(argv[2]);
    const std::filesystem::path voices = std::filesystem::path(argv[3]) / g_saver / "taviwav";
    saver_frame::SaverProfile profile;
    if (g_saver == "codrixa") codrixa::InstallPictures(), profile = codrixa::MakeProfile();
    else if (g_saver == "fikkaro") fikkaro::InstallPictures(), profile = fikkaro::MakeProfile();
    else if (g_saver == "pestivo") pestivo::InstallPictures(), profile = pestivo::MakeProfile();
    else if (g_saver == "kendrilo") kendrilo::InstallPictures(), profile = kendrilo::MakeProfile();
    else if (g_saver == "carapino") carapino::InstallPictures(), profile = carapino::MakeProfile();
    else if (g_saver == "yumorin") yumorin::InstallPictures(), profile = yumorin::MakeProfile();
    else return 2;
    profile.afterLoad = [load = profile.afterLoad, voices] {
        if (load) load();
        mdlClnVoice::VoiceFolder = voices.string() + "/";
    };
    profile.runScene = [scene = profile.runScene] {
        PassBegins();
        scene();
        PassEnds();
        if (++g_done == g_passes) Finish();
    };
    saver_frame::SetSceneObserver(Observe);
    char s[] = "saver_pacing";
    char sw[] = "/s";
    char* args[] = {s, sw, nullptr};
    return saver_frame::RunSaver(2, args, profile);
}
