// Changing the desktop wallpaper on a live display (run it under scripts/with-desktop.sh): a
// 1024x768 picture from the call until the root shows it (the call returns after a round trip
// to the server), and the X server's resident memory over a hundred changes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/desktop/wallpaper.h"
#include "platform/store/settings.h"

namespace fs = std::filesystem;

namespace {

struct Pictures {
    fs::path dir;
    std::string a, b;
    Pictures() {
        dir = fs::temp_directory_path() / ("wallpaper-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        platform::SetSettingsFolder(dir / "config");
        for (int k = 0; k < 2; ++k) {
            QImage img(1024, 768, QImage::Format_RGB32);
            for (int y = 0; y < 768; ++y)
                for (int x = 0; x < 1024; ++x) img.setPixel(x, y, qRgb((x + k * 90) & 255, y & 255, (x ^ y) & 255));
            (k ? b : a) = (dir / ("QV_0" + std::to_string(k + 1) + "L.bmp")).string();
            img.save(QString::fromStdString(k ? b : a), "BMP");
        }
    }
    ~Pictures() {
        platform::desktop::SetDeskWallpaper("");
        fs::remove_all(dir);
    }
};
Pictures& Files() {
    static Pictures p;
    return p;
}

// The X server started beside us by scripts/with-desktop.sh (a child of our parent): its
// resident memory in KiB and the processor time it used in ms; zeros when there is none.
struct ServerUse {
    long rssKiB = 0;
    double cpuMs = 0;
};
ServerUse XServer() {
    const pid_t parent = getppid();
    for (const auto& e : fs::directory_iterator("/proc")) {
        std::ifstream stat(e.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        if (line.substr(open + 1, close - open - 1) != "Xvfb") continue;
        std::istringstream rest(line.substr(close + 2));
        char state;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid != parent) continue;
        // Fields 14 and 15 of stat: user and system time in clock ticks.
        std::string skip;
        for (int i = 5; i <= 13; ++i) rest >> skip;
        double utime = 0, stime = 0;
        rest >> utime >> stime;
        ServerUse use;
        use.cpuMs = (utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
        std::ifstream status(e.path() / "status");
        for (std::string s; std::getline(status, s);)
            if (s.rfind("VmRSS:", 0) == 0) use.rssKiB = std::atol(s.c_str() + 6);
        return use;
    }
    return {};
}

void Change(benchmark::State& state, const char* tile) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("run under scripts/with-desktop.sh");
        return;
    }
    Pictures& p = Files();
    platform::RegSetString("Control Panel\\desktop", "TileWallPaper", tile);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (!platform::desktop::SetDeskWallpaper(flip ? p.a : p.b)) state.SkipWithError("not set");
    }
}
void BM_Change1024x768Centred(benchmark::State& state) { Change(state, "0"); }
void BM_Change1024x768Tiled(benchmark::State& state) { Change(state, "1"); }
BENCHMARK(BM_Change1024x768Centred)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Change1024x768Tiled)->Unit(benchmark::kMillisecond);

// A hundred changes after ten to warm up: the server's memory before and after, and the
// processor time the server spent on each change.
void BM_XServerMemoryOverHundredChanges(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || XServer().rssKiB == 0) {
        state.SkipWithError("run under scripts/with-desktop.sh");
        return;
    }
    Pictures& p = Files();
    ServerUse before, after;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) platform::desktop::SetDeskWallpaper(i % 2 ? p.a : p.b);
        before = XServer();
        for (int i = 0; i < 100; ++i) platform::desktop::SetDeskWallpaper(i % 2 ? p.a : p.b);
        after = XServer();
    }
    state.counters["rss_before_KiB"] = double(before.rssKiB);
    state.counters["rss_after_KiB"] = double(after.rssKiB);
    state.counters["growth_KiB"] = double(after.rssKiB - before.rssKiB);
    state.counters["server_cpu_ms_per_change"] = (after.cpuMs - before.cpuMs) / 100;
}
BENCHMARK(BM_XServerMemoryOverHundredChanges)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
