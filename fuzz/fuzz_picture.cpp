// Fuzzes the picture reader (its own PNG and BMP decoding, and Qt's reader behind it): any bytes
// must give a picture within the limits or nothing, never a crash or a read past the input; a
// picture found is opaque throughout.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    PictureLimits limits;
    limits.maxPixels = 1 << 20;  // keeps each run small; the check itself is what is tested
    const auto picture = Picture::LoadFromData(std::span<const std::uint8_t>(data, size), limits);
    if (!picture) return 0;
    if (picture->IsNull() || std::int64_t(picture->Width()) * picture->Height() > limits.maxPixels) std::abort();
    for (std::uint32_t px : picture->Pixels())
        if ((px >> 24) != 0xffu) std::abort();
    return 0;
}
