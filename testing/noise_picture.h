#pragma once
// A picture of random opaque colours from a fixed seed: every pixel differs from its
// neighbours, so a copy that misses or shifts a pixel shows.

#include <random>

#include "platform/gfx/picture.h"

namespace testing_support {

inline platform::Picture NoisePicture(int w, int h, unsigned seed) {
    platform::Picture p(w, h);
    std::mt19937 rng(seed);
    for (auto& px : p.Pixels()) px = 0xff000000u | (rng() & 0xffffffu);
    return p;
}

}  // namespace testing_support
