// The wallpaper changer's bonus check: with all six bonus wallpapers unlocked and nothing new,
// a check at the window's opening (files known from the check before) and the first check of a
// run (the files' cache read first, or without it every file compared with its resource);
// none of them writes a picture.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "assets/murivex_pictures.h"
#include "platform/forms/application.h"
#include "wallpaper/catalogue.h"
#include "wallpaper/state.h"

namespace fs = std::filesystem;

namespace {

struct Suite {
    fs::path root;
    Suite() {
        root = fs::temp_directory_path() / ("murivex-bench-" + std::to_string(::getpid()));
        fs::create_directories(root / "murivex" / "image");
        std::ofstream(root / "tavimini.ini") << "111111\r\n";
        std::ofstream(root / "murivex" / "ch.ini") << "[Setting]\r\nMGWP=111111\r\n";
        platform::App::SetPath(root / "murivex");
        murivex::ResetState();
        murivex::BuildWallPaperPaths();
        murivex::UseBonusBitmaps(assets::murivex::BonusBitmaps());
        murivex::CheckBonusWallPapers({});  // writes the 24 files once
    }
    ~Suite() { fs::remove_all(root); }
};

void BM_BonusCheckNothingNew(benchmark::State& state) {
    Suite suite;
    for (auto _ : state) murivex::CheckBonusWallPapers({});
}
BENCHMARK(BM_BonusCheckNothingNew)->Unit(benchmark::kMillisecond);

void BM_FirstBonusCheckOfARun(benchmark::State& state) {
    Suite suite;
    for (auto _ : state) {
        murivex::UseBonusBitmaps(assets::murivex::BonusBitmaps());  // forgets what it knew
        murivex::CheckBonusWallPapers({});
    }
}
BENCHMARK(BM_FirstBonusCheckOfARun)->Unit(benchmark::kMillisecond);

void BM_FirstBonusCheckWithoutCache(benchmark::State& state) {
    Suite suite;
    for (auto _ : state) {
        fs::remove(suite.root / "murivex" / "image" / "bonus.cache");
        murivex::UseBonusBitmaps(assets::murivex::BonusBitmaps());
        murivex::CheckBonusWallPapers({});
    }
}
BENCHMARK(BM_FirstBonusCheckWithoutCache)->Unit(benchmark::kMillisecond);

void BM_BonusCheckAllLocked(benchmark::State& state) {
    Suite suite;
    std::ofstream(suite.root / "tavimini.ini") << "000000\r\n";
    std::ofstream(suite.root / "murivex" / "ch.ini") << "[Setting]\r\nMGWP=000000\r\n";
    for (auto _ : state) murivex::CheckBonusWallPapers({});
}
BENCHMARK(BM_BonusCheckAllLocked)->Unit(benchmark::kMillisecond);

}  // namespace
