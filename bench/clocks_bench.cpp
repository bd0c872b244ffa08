// The dress-up clock's stage: one scene frame composed in the 254 x 176 buffer (background,
// doors, masked sprites) and copied to the 178 x 137 stage, with the clock's own pictures.
#include <benchmark/benchmark.h>

#include "assets/tessavel_pictures.h"
#include "clocks/tessavel/anime.h"
#include "platform/gfx/raster.h"

namespace {

using namespace tessavel::mdlAnime;

struct Art {
    platform::Picture bg, doors[2], sprites[5], masks[5];
    StageArt stage;
    Art() {
        bg = assets::LoadPicture(assets::tessavel::Pic("frmClock.picBG", -1)).value_or(platform::Picture(178, 137));
        for (int i = 0; i < 2; ++i)
            doors[i] = assets::LoadPicture(assets::tessavel::Pic("frmClock.picShouji"), i).value_or(platform::Picture(82, 126));
        for (int c = 0; c < 5; ++c) {
            sprites[c] = assets::LoadPicture(assets::tessavel::Pic("frmClock.picChar"), c).value_or(platform::Picture(540, 120));
            masks[c] = assets::LoadPicture(assets::tessavel::Pic("frmClock.picCharMask"), c).value_or(platform::Picture(540, 120));
        }
        stage.background = &bg;
        stage.doors = {&doors[0], &doors[1]};
        for (int c = 0; c < 5; ++c) stage.sprites[c] = &sprites[c], stage.masks[c] = &masks[c];
    }
};

// Every frame of a scene in turn, each composed and presented.
void BM_SceneFrame(benchmark::State& state) {
    static const Art art;
    const auto frames = SceneFrames(int(state.range(0)), 1, 3, OutfitsOfHour(10));
    platform::Picture buffer(254, 176), stage(178, 137);
    std::size_t i = 0;
    for (auto _ : state) {
        ComposeFrame(art.stage, buffer, frames[i]);
        platform::BitBlt(stage, 0, 0, 178, 137, buffer, 0, 0, platform::RasterOp::SrcCopy);
        benchmark::DoNotOptimize(stage.GetPixel(10, 10));
        i = (i + 1) % frames.size();
    }
}
BENCHMARK(BM_SceneFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
