// The mascot's regions: every frame of the five strips scanned into its region (what a start
// without region files does), and one region file written and read back.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "mascot/mascot_table.h"
#include "mascot/pictures.h"
#include "mascot/regions.h"
#include "platform/gfx/raster.h"

namespace {

using namespace mirevane;

struct Strips {
    platform::Picture strip[kMascotCount];
    Strips() {
        InitMascotTable();
        for (int s = 0; s < kMascotCount; ++s) strip[s] = StripPicture(s);
    }
};
const Strips& TheStrips() {
    static const Strips s;
    return s;
}

// All 30 frames: copy into the work picture, scan, build the region.
void BM_BuildAllRegions(benchmark::State& state) {
    const Strips& st = TheStrips();
    std::size_t rects = 0;
    for (auto _ : state) {
        rects = 0;
        for (int s = 0; s < kMascotCount; ++s) {
            const MascotRecord& m = Mascots[std::size_t(s)];
            platform::Picture work(m.frameWidth, m.frameHeight, kDesktopColor);
            for (int f = 0; f <= m.lastFrame; ++f) {
                work.Fill(kDesktopColor);
                platform::BitBlt(work, 0, 0, m.frameWidth, m.frameHeight, st.strip[s], f * m.frameWidth, 0,
                                 platform::RasterOp::SrcCopy);
                auto r = RegionFromBitmap(work);
                if (r) rects += r->Rects().size();
                benchmark::DoNotOptimize(r);
            }
        }
    }
    state.counters["rects"] = double(rects);
}
BENCHMARK(BM_BuildAllRegions)->Unit(benchmark::kMillisecond);

// One region file of the largest frame written (temporary file and rename) and read back.
void BM_RegionFileRoundTrip(benchmark::State& state) {
    const Strips& st = TheStrips();
    platform::Picture work(120, 60, kDesktopColor);
    platform::BitBlt(work, 0, 0, 120, 60, st.strip[3], 0, 0, platform::RasterOp::SrcCopy);
    auto region = RegionFromBitmap(work).value_or(platform::Region::FromRect({0, 0, 10, 10}));
    const auto path = std::filesystem::temp_directory_path() / "mirevane-bench-crd4.dt0";
    for (auto _ : state) {
        SaveRegionFile(region, path);
        benchmark::DoNotOptimize(LoadRegionFile(path, 120, 60));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_RegionFileRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
